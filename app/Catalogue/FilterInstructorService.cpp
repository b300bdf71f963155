/*
 * Keeps the instructor choice and the query built from it in step. `params` is the source:
 * `setSelected` and `reset` assign it, and the subscription made in the constructor rebuilds
 * `query` from the new set. `makeQuery` depends on no instance, so the class detail also uses it
 * to filter by a single instructor.
 */
#include "Catalogue/FilterInstructorService.h"

#include "Catalogue/FilterTypes.h"
#include "Catalogue/FlagFilterService.h"
#include "Domain/InstructorService.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/MediaItem.h"

namespace VexloCatalogue {

using VexloDomain::QueryItems;

std::shared_ptr<FilterInstructorService>
FilterInstructorService::make(std::shared_ptr<VexloDomain::InstructorService> instructorService,
                              std::shared_ptr<VexloContainer::ObjectContext> context)
{
    // Loading can't move into the constructor: `loadInstructors` uses `weak_from_this()`, which is
    // empty until a `shared_ptr` owns the service.
    auto service = std::make_shared<FilterInstructorService>(std::move(instructorService), std::move(context));
    service->loadInstructors();
    return service;
}

FilterInstructorService::FilterInstructorService(std::shared_ptr<VexloDomain::InstructorService> instructorService,
                                                 std::shared_ptr<VexloContainer::ObjectContext> context)
    : query(objectWillChange, QueryItems(VexloDomain::TypeOfFilters::instructor, {}, std::nullopt, false)),
      m_instructorService(std::move(instructorService)), m_context(std::move(context))
{
    // The handler captures a plain `this`, so the subscription must not outlive the service; it is
    // kept in `m_subscribers` for that reason.
    m_subscribers.insert(
        params.publisher().sink([this](const std::set<VexloContainer::Uuid>& uuids) { query = makeQuery(uuids); }));
}

FilterInstructorService::~FilterInstructorService() = default;

void FilterInstructorService::loadInstructors()
{
    if (!m_instructorService || !m_context) {
        return;
    }
    m_instructorService->getAllInstructors(
        m_context, Reactive::whileAlive(weak_from_this(), [](FilterInstructorService& self, const Instructors& found) {
            self.instructors = found;
        }));
}

void FilterInstructorService::setSelected(const VexloContainer::Uuid& uuid, bool selected)
{
    // The set is changed as a copy and assigned back, since the assignment is what reaches the
    // subscription that rebuilds `query`. Choosing an instructor twice or dropping an absent one
    // leaves the same set.
    auto next = params.get();
    if (selected) {
        next.insert(uuid);
    } else {
        next.erase(uuid);
    }
    params = next;
}

void FilterInstructorService::reset()
{
    params = std::set<VexloContainer::Uuid>{};
}

std::vector<std::string> FilterInstructorService::selectedInstructors() const
{
    std::vector<std::string> chosen;
    for (const auto& uuid : params.get()) {
        chosen.push_back(uuid.uuidString());
    }
    return chosen;
}

QueryItems FilterInstructorService::makeQuery(const std::set<VexloContainer::Uuid>& uuids)
{
    // The set is sorted and free of duplicates, so the same choice gives the same list whatever
    // the click order. The request carries lower-case text, while the stored classes are matched
    // on the identifiers themselves.
    const std::vector<VexloContainer::Uuid> list(uuids.begin(), uuids.end());
    std::vector<std::string> texts;
    for (const auto& uuid : list) {
        texts.push_back(uuid.lowercasedString());
    }
    return QueryItems(VexloDomain::TypeOfFilters::instructor,
                      Foundation::UrlQueryItem{queryName(VexloDomain::TypeOfFilters::instructor), joinedParams(texts)},
                      QueryItems::ClassPredicate::in(VexloContainer::MediaItem::Key::instructor, list), !uuids.empty());
}

} // namespace VexloCatalogue
