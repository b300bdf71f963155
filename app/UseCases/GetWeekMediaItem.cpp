/*
 * Requests page 1 with a page size of 1, stores whatever comes back through ClassListStorage and
 * reduces the stored list to a single item. Service errors are translated before the storage step,
 * so both stages report the same error type.
 */
#include "UseCases/GetWeekMediaItem.h"

#include <utility>

#include "UseCases/ClassListStorage.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/MediaItem.h"
#include "VexloDezedozApi/ClientOperations.h"

namespace VexloUseCases {

GetWeekMediaItemImpl::GetWeekMediaItemImpl(const VexloHttpFetcher::Client& client, std::string accessToken,
                                           std::string refreshToken)
    : m_client(&client), m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken))
{}

Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
GetWeekMediaItemImpl::execute(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    return VexloDezedozApi::getListOfClasses(*m_client, m_accessToken, m_refreshToken, 1, 1, {})
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        .flatMap([context](const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortMediaItemDTO>& page) {
            return ClassListStorage::store(page.list, context);
        })
        .map([](const std::vector<std::shared_ptr<VexloContainer::MediaItem>>& items) {
            // An empty catalogue is a normal result, not an error. The check is required because
            // front() on an empty vector is undefined behaviour.
            return items.empty() ? nullptr : items.front();
        });
}

} // namespace VexloUseCases
