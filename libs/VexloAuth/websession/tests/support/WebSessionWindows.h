#pragma once

#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"

/// What tests of the web session (and of the features that open it) look at: Qt's loop turned
/// until a condition holds, the session's window and its page once loaded.
namespace VexloWebAuthSession::testing {

/// Turns Qt's loop until `done` holds; false after `bound`. Between turns it waits for the next
/// event (a short timer wakes it for changes no event announces) instead of spinning.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60))
{
    QDeadlineTimer deadline(bound);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// The session's window while it is shown.
inline QQuickWindow* sessionWindow()
{
    for (auto* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String(WebEngineAuthenticationSession::windowObjectName) &&
            window->isVisible()) {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

/// The page inside the session's window, once it has finished loading.
inline QQuickItem* loadedPage()
{
    auto* window = sessionWindow();
    auto* view = window ? window->findChild<QQuickItem*>(QStringLiteral("webAuthenticationView")) : nullptr;
    return view && !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100 ? view
                                                                                                        : nullptr;
}

} // namespace VexloWebAuthSession::testing
