#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QUrl>

#include "Components/MediaItemAndAnalytics.h"

namespace VexloContainers {
class AppContainer;
}

namespace VexloShell {

class FullScreenPresenter;

/// How the signed-in shell presents a workout: the loading screen's QML view and how its model
/// is made for the class chosen to play (the workout's container comes with it), with the
/// shell's sheet for the screens the workout asks for (the in-game menu's device list). The view
/// receives the model as its required property `model`.
struct InGameHost {
    using ScreenFactory = std::function<std::unique_ptr<QObject>(
        VexloContainers::AppContainer&, const VexloComponents::MediaItemAndAnalytics&, FullScreenPresenter& sheets)>;

    QUrl view;
    /// None: the class cannot be ridden (the shell stays where it is).
    ScreenFactory makeScreen;
};

} // namespace VexloShell
