#pragma once

#include <memory>

#include "Components/MediaItemAndAnalytics.h"

namespace VexloCatalogue {
class DetailMediaItemViewModel;
}
namespace VexloContainer {
class MediaItem;
class MediaItemCoreDataProvider;
} // namespace VexloContainer
namespace VexloDezedozApi {
class MediaItemApiProvider;
}
namespace VexloDomain {
class MediaItemBasicService;
class MediaItemService;
class PaginationService;
} // namespace VexloDomain

namespace VexloContainers {

class AppContainer;
class MediaItemUseCasesContainer;

/// Builds the class services of the signed-in rider: the two class providers, the class
/// service, the catalogue paginator, the single-class service, the class use cases and the class
/// detail's view model. Every call builds new objects; the container keeps none of them.
/// Thread contract: the main thread.
class MediaItemContainer {
public:
    virtual ~MediaItemContainer() = default;

    /// A class service over a new REST provider and a new store provider.
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::MediaItemService> getMediaItemService() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> getMediaItemApiProvider() = 0;
    /// The rider's stored classes, in the background context and the store's main context.
    [[nodiscard]] virtual std::shared_ptr<VexloContainer::MediaItemCoreDataProvider> getMediaItemCoreDataProvider() = 0;
    /// A paginator of the training service's class list (pages of 20).
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::PaginationService> getPaginationService() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::MediaItemBasicService>
    getMediaItemBasicService(std::shared_ptr<VexloContainer::MediaItem> mediaItem) = 0;
    /// The class use cases over `appContainer` (not the container this one was made over).
    [[nodiscard]] virtual std::shared_ptr<MediaItemUseCasesContainer>
    getMediaItemUseCasesContainer(AppContainer& appContainer) = 0;
    /// The detail of `mediaItemAndAnalytics` for `appContainer`'s rider: a class service and a
    /// paginator of its own, the class document's use case (made anew for each refresh) and the
    /// instructor's lookup in the background context.
    [[nodiscard]] virtual std::shared_ptr<VexloCatalogue::DetailMediaItemViewModel>
    getDetailMediaItemViewModel(const VexloComponents::MediaItemAndAnalytics& mediaItemAndAnalytics,
                                AppContainer& appContainer) = 0;

protected:
    MediaItemContainer() = default;
    MediaItemContainer(const MediaItemContainer&) = default;
    MediaItemContainer& operator=(const MediaItemContainer&) = default;
};

} // namespace VexloContainers
