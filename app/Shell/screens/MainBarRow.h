#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

#include "Containers/Deeplinker.h"

namespace VexloContainers {
class AppContainer;
}

namespace VexloShell {

class FullScreenPresenter;

/// What a row's screen is built from: the rider's container, the way to open another
/// destination (a class, an activity, a tab) as a program link would, and the shell's sheet,
/// where a screen presents what it asks for (the device list); the sheet may be null.
struct MainBarRowContext {
    VexloContainers::AppContainer& container;
    std::function<void(const VexloContainers::Deeplinker::Deeplink&)> open;
    FullScreenPresenter* sheets = nullptr;
};

/// One row of the main bar's sidebar: its destination and how its screen is made. The shell
/// builds the screen model the first time the row is shown and keeps it for the session; the
/// view is built on every showing (so it appears and disappears with the row) and receives the
/// model as its required property `model`.
struct MainBarRow {
    using ScreenFactory = std::function<std::unique_ptr<QObject>(const MainBarRowContext&)>;

    /// The destination's name, as the shell's tabs name it ("listofclass", "devices", ...).
    QString name;
    /// The screen's QML file in its feature's module ("qrc:/VexloCatalogue/qml/CatalogueView.qml").
    QUrl view;
    /// Makes the screen's model; none leaves the row empty.
    ScreenFactory makeScreen;
    /// The row's title: a string-table key.
    QString titleKey;
    /// The row's icon: an asset or symbol name, drawn in the row's tint.
    QString icon;
};

} // namespace VexloShell
