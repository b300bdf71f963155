#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "UseCases/ManagerStates.h"

namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer
namespace VexloHttpFetcher {
class Client;
} // namespace VexloHttpFetcher

namespace VexloUseCases {

/// Reads the first page of the rider's history from the training service into the store and
/// publishes the stored activities that have a document there. Reports `loading` at the call.
/// Thread contract: called on the main thread; publishes on the store's queue.
class GetLastActivities {
public:
    virtual ~GetLastActivities() = default;
    /// Page 1 of `size` entries, stored in `context` and saved; those with an activity address,
    /// in the order received. An empty page changes nothing and publishes an empty list.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context, std::int64_t size,
            RegisterReferences reference) = 0;
};

class GetLastActivitiesImpl final : public GetLastActivities {
public:
    /// The tokens are those of this moment. `client` and `managerStates` must outlive the use case.
    GetLastActivitiesImpl(const VexloHttpFetcher::Client& client, ManagerStates& managerStates, std::string username,
                          std::string accessToken, std::string refreshToken);

    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context, std::int64_t size,
            RegisterReferences reference) override;

private:
    const VexloHttpFetcher::Client* m_client;
    ManagerStates* m_managerStates;
    std::string m_username;
    std::string m_accessToken;
    std::string m_refreshToken;
};

} // namespace VexloUseCases
