/*
 * Keeps the catalogue's fetch request in step with the filter set. It starts unfiltered, and each
 * change through modifyPredicates folds the set into a new predicate and rebuilds the request from
 * it. The instructor lookup is separate and uses neither.
 */
#include "Domain/MediaItemService.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain {

// The client is copied, not moved, because the whole struct is moved into the member afterwards.
MediaItemService::MediaItemService(Dependencies dependencies)
    : BasicApiServices(dependencies.client), fetchRequest(objectWillChange, makeFetchRequest(std::nullopt)),
      dependencies(std::move(dependencies))
{}

MediaItemService::~MediaItemService()
{
    LogCentral::Logger::debug("Deinit MediaItemService", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void MediaItemService::modifyPredicates(const std::function<void(QueryItemsSet&)>& change)
{
    change(m_predicates);
    auto predicate = m_predicates.predicate();
    // The predicate is copied here first, since the next line moves it away. The closing send
    // comes once both values are in place.
    compoundPredicate = predicate;
    fetchRequest = makeFetchRequest(std::move(predicate));
    objectWillChange.send();
}

std::shared_ptr<VexloContainer::Instructor>
MediaItemService::getInstructor(const VexloContainer::Uuid& uuidInstructor) const
{
    // Callers get null both for a failed fetch and for an unknown identifier; only the failure is
    // logged.
    auto found = dependencies.context->fetch(VexloContainer::Instructor::fetchRequest(uuidInstructor));
    if (!found) {
        LogCentral::Logger::error([&] { return found.error().message; }, __FILE__, "getInstructor(uuidInstructor:)",
                                  LogCentral::GenericLogIdentifier);
        return nullptr;
    }
    return found->empty() ? nullptr : found->front();
}

VexloContainer::FetchRequest<VexloContainer::MediaItem>
MediaItemService::makeFetchRequest(std::optional<QueryItems::ClassPredicate> predicate,
                                   std::optional<std::size_t> fetchLimit)
{
    VexloContainer::FetchRequest<VexloContainer::MediaItem> request;
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{VexloContainer::MediaItem::Key::indexOrder, true}};
    // Zero stands for no limit, so passing 0 is the same as passing none.
    request.fetchLimit = fetchLimit.value_or(0);
    request.returnsObjectsAsFaults = false;
    return request;
}

} // namespace VexloDomain
