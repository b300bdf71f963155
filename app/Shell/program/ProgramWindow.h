#pragma once

#include <functional>
#include <memory>
#include <optional>

class QQmlComponent;
class QQuickView;
class QQuickWindow;

namespace VexloShell {

/// The program's one window, shown at once and before anything else of the program is made: dark,
/// at least 1080 by 720, opening at 1920 by 1080 where the desktop allows, titled "Vexlo". Its
/// first frame is the main view's ground and needs no QML module, no store and no service; its
/// stand-in (`WindowStandIn`) follows, then the program's content (WindowContent.qml, sized to the
/// window). Its engine is the program's QML engine.
/// Thread contract: made and used on the main thread, after the QGuiApplication.
[[nodiscard]] std::unique_ptr<QQuickView> makeProgramWindow();

/// Runs `then` once, on the main thread, after the window's next frame is on screen (`drawn`
/// true), or after half a second when no frame comes (a window the desktop has not shown yet
/// draws none; `drawn` false).
/// Thread contract: the main thread.
void afterNextFrame(QQuickWindow& window, std::function<void(bool drawn)> then);

/// What the window shows between its first frame and the program's content: the menu row's titles
/// and the loading screen's pulsing logo, drawn as that content draws them, from the kit alone
/// (WindowStandIn.qml). It is compiled, with the kit's module, on Qt's loader thread from its
/// making, while the window makes its first frame.
/// Thread contract: made, shown and destroyed on the main thread.
class WindowStandIn {
public:
    explicit WindowStandIn(QQuickView& window);
    ~WindowStandIn();
    WindowStandIn(const WindowStandIn&) = delete;
    WindowStandIn& operator=(const WindowStandIn&) = delete;

    /// Makes it the window's content, its logo's pulse beginning now; returns that moment
    /// (Date.now(), in ms), or none when it could not be made (the window keeps its ground, and
    /// the reasons are logged).
    std::optional<double> show();

private:
    QQuickView& m_window;
    std::unique_ptr<QQmlComponent> m_compiling;
};

} // namespace VexloShell
