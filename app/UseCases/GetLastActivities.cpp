/*
 * Fetches the first page of the ride history, maps its records into the given context, saves them
 * and publishes those that count as uploaded. Of the states, only `loading` is reported here; the
 * result or error goes to the subscriber alone.
 */
#include "UseCases/GetLastActivities.h"

#include <utility>

#include "Domain/ActivityMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/Just.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/Activity.h"
#include "VexloDezedozApi/ClientOperations.h"

namespace VexloUseCases {
namespace {
using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;
} // namespace

// The client and the registry are kept as plain pointers, so both must outlive this object.
GetLastActivitiesImpl::GetLastActivitiesImpl(const VexloHttpFetcher::Client& client, ManagerStates& managerStates,
                                             std::string username, std::string accessToken, std::string refreshToken)
    : m_client(&client), m_managerStates(&managerStates), m_username(std::move(username)),
      m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken))
{}

Reactive::AnyPublisher<Activities, UseCaseError>
GetLastActivitiesImpl::execute(const std::shared_ptr<VexloContainer::ObjectContext>& context, std::int64_t size,
                               RegisterReferences reference)
{
    m_managerStates->update(VexloDezedozStates::loading(reference));
    return VexloDezedozApi::getListHistory(*m_client, m_accessToken, m_username, m_refreshToken, 1, size, {})
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        .flatMap([context](const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortActivityDTO>& page)
                     -> Reactive::AnyPublisher<Activities, UseCaseError> {
            // An empty page skips the mapping but still passes through the save and the filter,
            // ending as an empty list and not as an error.
            if (page.list.empty()) {
                return Reactive::Just(Activities{}).setFailureType<UseCaseError>();
            }
            return VexloDomain::ActivityMapping::toActivities(page.list, context)
                .map([](const VexloDomain::MappedRecords<VexloContainer::Activity>& mapped) { return mapped.records; })
                .setFailureType<UseCaseError>();
        })
        .flatMap([context](const Activities& activities) {
            // The save comes before the filter, so it covers every mapped record: of 10 mapped
            // rides with 7 uploaded, 10 are handed to the save and 7 published, in their saved
            // order.
            return VexloDomain::ObjectContextPublishers::saveObjectsPublisher(context, activities)
                .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); });
        })
        .map([](const Activities& activities) {
            Activities uploaded;
            for (const auto& activity : activities) {
                if (ActivityValues::isUploaded(activity)) {
                    uploaded.push_back(activity);
                }
            }
            return uploaded;
        });
}

} // namespace VexloUseCases
