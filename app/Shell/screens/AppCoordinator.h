#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QSizeF>
#include <QUrl>

#include "Shell/VexloScreens.h"

namespace VexloContainers {
class AppContainer;
}

namespace VexloShell {

class FullScreenPresenter;

/// Where a built screen's own requests for a sheet go (the device list or the questionnaire its
/// start gate asks for): handed the screen model and the presenter that shows it.
using PlaceSheets = std::function<void(QObject& screen, FullScreenPresenter& shownIn)>;

/// How one kind of secondary screen is built: its QML view (which takes the screen model as its
/// required `model`), a factory that makes the screen model from the rider's container and
/// the destination's payload, and (optionally) where the screen's sheets go.
struct DestinationFactory {
    QUrl view;
    std::function<std::unique_ptr<QObject>(VexloContainers::AppContainer&, const VexloScreens&)> makeScreen;
    PlaceSheets placeSheets = {};
};

/// Turns a destination into its screen, for the sheets and the full-screen presenter. One per
/// signed-in rider, made with the rider's container; the program hands it the factories
/// of the destinations whose screens are built (by their `VexloScreens::id`). Every destination is
/// drawn in the dark theme; a sheet is never smaller than `sheetMinimum`.
/// Thread contract: main thread only.
class AppCoordinator {
public:
    using Factories = std::map<std::int64_t, DestinationFactory>;

    /// A built destination: the view, its freshly made screen model and where its sheets go.
    struct Destination {
        QUrl view;
        std::unique_ptr<QObject> screen;
        PlaceSheets placeSheets;
    };

    /// The smallest a sheet with a destination may be on the desktop.
    static constexpr QSizeF sheetMinimum{800, 600};

    AppCoordinator(std::shared_ptr<VexloContainers::AppContainer> container, Factories factories);

    /// The destination's screen; none when its screen is not built in this program (or its
    /// factory makes no model).
    [[nodiscard]] std::optional<Destination> destinationView(const VexloScreens& destination) const;

private:
    std::shared_ptr<VexloContainers::AppContainer> m_container;
    Factories m_factories;
};

} // namespace VexloShell
