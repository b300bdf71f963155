#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Containers/MediaItemUseCasesContainer.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAuth {
class Authentication;
}
namespace VexloContainer {
class ObjectContext;
}
namespace VexloDezedozApi {
class MediaItemApiProvider;
}
namespace VexloHttpFetcher {
class Client;
}
namespace VexloUseCases {
class ManagerStates;
}

namespace VexloContainers {

class AppContainer;

/// The class use cases of one session. The REST provider is taken once, at creation, from the
/// application container's media-item container, so every use case made here shares it; the
/// tokens are read at each call and copied into the use case (a later refresh does not reach
/// it). The use cases hand their results to the application container's main scheduler.
/// Thread contract: the main thread; the application context outlives it.
class MediaItemUseCasesContainerImpl final : public MediaItemUseCasesContainer {
public:
    explicit MediaItemUseCasesContainerImpl(AppContainer& appContainer);

    [[nodiscard]] std::shared_ptr<VexloUseCases::GetWeekMediaItem> getGetWeekMediaItemUseCase() override;
    [[nodiscard]] std::shared_ptr<VexloUseCases::GetDetailMediaItem> getGetDetailMediaItemUseCase() override;
    /// Also none when the shared provider is not the training service's own.
    [[nodiscard]] std::shared_ptr<VexloUseCases::GetRandomClass> getGetRandomClassUseCase() override;

private:
    struct Tokens {
        std::string access;
        std::string refresh;
    };
    /// Copies of the session's two tokens; none while either is missing.
    [[nodiscard]] std::optional<Tokens> tokens() const;

    std::shared_ptr<const VexloHttpFetcher::Client> m_client;
    VexloUseCases::ManagerStates* m_managerStates;
    const VexloAuth::Authentication* m_authentication;
    std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> m_mediaItemApiProvider;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
