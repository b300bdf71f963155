#pragma once

#include <functional>
#include <memory>

#include "Components/MediaItemAndAnalytics.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloComponents {
class ClassPlayer;
}
namespace VexloCatalogue {
class CatalogueScreenModel;
class ClassPictures;
class DetailScreenModel;
class FiltersScreenModel;
class FiltersService;
} // namespace VexloCatalogue

namespace VexloContainers {

class AppContainer;

/// The class catalogue's and the class detail's screen models for the signed-in rider, over the
/// services the application container keeps (the catalogue's) or makes (the detail's, through
/// its media-item container). The program and the catalogue's preview both build their screens
/// here; the dashboard's and the activity detail's containers are handed its class player.
/// Kept by the application container (`AppContainer::getCatalogueContainer`).
/// Thread contract: the main thread; the application container outlives it and every
/// screen it makes.
class CatalogueContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
    };

    explicit CatalogueContainer(Dependencies dependencies);

    /// The catalogue over the kept catalogue services, with its class pictures; its host shows a
    /// picked class's detail (`CatalogueScreenModel::setPresentPick`).
    [[nodiscard]] std::unique_ptr<VexloCatalogue::CatalogueScreenModel> getCatalogueScreen();
    /// The detail of `pick`: the media-item container's view model, the class player,
    /// the instructors, the readiness light, and the start handed to the application context as
    /// the class to play. `pictures` shows the class pictures; none: pictures of its own, which go
    /// with it.
    [[nodiscard]] std::unique_ptr<VexloCatalogue::DetailScreenModel>
    getDetailScreen(const VexloComponents::MediaItemAndAnalytics& pick, VexloCatalogue::ClassPictures* pictures);
    /// The filters on their own over `service`, with pictures of their own for the instructors'
    /// avatars.
    [[nodiscard]] std::unique_ptr<VexloCatalogue::FiltersScreenModel>
    getFiltersScreen(std::shared_ptr<VexloCatalogue::FiltersService> service);
    /// The class player of a screen that starts a class (the class detail, the dashboard, the
    /// activity detail), over the rider's profile and the device manager: a start goes to the
    /// container's ride host (`AppContainer::playClass`) after the screen's delay, unless the
    /// rider's container has gone by then.
    [[nodiscard]] std::shared_ptr<VexloComponents::ClassPlayer> getClassPlayer();

private:
    /// Class pictures over the rider's photo downloads.
    [[nodiscard]] std::unique_ptr<VexloCatalogue::ClassPictures> makePictures() const;

    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
