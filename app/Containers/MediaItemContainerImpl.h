#pragma once

#include "Containers/MediaItemContainer.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloContainers {

/// The class services of the rider whose container it is made over; it reads what it needs from
/// that container at each call and does not keep it alive.
/// Thread contract: the main thread; the application container outlives it.
class MediaItemContainerImpl final : public MediaItemContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one; read at each call.
        AppContainer& appContainer;
        /// Where the class services made here deliver.
        Dispatch::Scheduler& main;
    };

    explicit MediaItemContainerImpl(Dependencies dependencies);

    [[nodiscard]] std::shared_ptr<VexloDomain::MediaItemService> getMediaItemService() override;
    [[nodiscard]] std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> getMediaItemApiProvider() override;
    [[nodiscard]] std::shared_ptr<VexloContainer::MediaItemCoreDataProvider> getMediaItemCoreDataProvider() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::PaginationService> getPaginationService() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::MediaItemBasicService>
    getMediaItemBasicService(std::shared_ptr<VexloContainer::MediaItem> mediaItem) override;
    [[nodiscard]] std::shared_ptr<MediaItemUseCasesContainer>
    getMediaItemUseCasesContainer(AppContainer& appContainer) override;
    [[nodiscard]] std::shared_ptr<VexloCatalogue::DetailMediaItemViewModel>
    getDetailMediaItemViewModel(const VexloComponents::MediaItemAndAnalytics& mediaItemAndAnalytics,
                                AppContainer& appContainer) override;

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
