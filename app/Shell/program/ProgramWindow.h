#pragma once

#include <memory>

class QQuickView;

namespace VexloShell {

/// The program's one window, shown at once and before anything else of the program is made: dark,
/// at least 1080 by 720, opening at 1920 by 1080 where the desktop allows, titled "Vexlo". Until
/// the program puts its content in (WindowContent.qml, sized to the window), it draws the main
/// view's ground, which is what the content's first frame shows where its logo fades in: its first
/// frame needs no QML module, no store and no service. Its engine is the program's QML engine.
/// Thread contract: made and used on the main thread, after the QGuiApplication.
[[nodiscard]] std::unique_ptr<QQuickView> makeProgramWindow();

} // namespace VexloShell
