#pragma once

#include <memory>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "UseCases/VexloDezedozStates.h"

namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer
namespace VexloHttpFetcher {
class Client;
} // namespace VexloHttpFetcher

namespace VexloUseCases {

/// Stores the class of the week: the first class of the catalogue.
/// Thread contract: called on the main thread; publishes on the context's queue.
class GetWeekMediaItem {
public:
    virtual ~GetWeekMediaItem() = default;
    /// The stored class, or null for an empty catalogue; then finished.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context) = 0;
};

class GetWeekMediaItemImpl final : public GetWeekMediaItem {
public:
    /// `client` must outlive the use case.
    GetWeekMediaItemImpl(const VexloHttpFetcher::Client& client, std::string accessToken, std::string refreshToken);

    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context) override;

private:
    const VexloHttpFetcher::Client* m_client;
    std::string m_accessToken;
    std::string m_refreshToken;
};

} // namespace VexloUseCases
