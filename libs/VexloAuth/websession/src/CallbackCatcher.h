#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>

namespace VexloWebAuthSession {

/// Watches the page's navigations and keeps the window on what it was opened for. One to the
/// callback scheme is refused, so the page stays where it is, and its address is handed on. One
/// within the origin of the page the session opened (the identity server, the network's
/// authorization host) goes ahead. Anything else, another site or any other scheme (mail, a
/// desktop application's), is refused however it was started, a click included: the desktop is
/// never asked to open it (`NavigationGuard`'s rule). The view reaches it through QML and it reads the request through
/// Qt's meta-object system, so this library links no web engine: the engine's QML plugin loads it when the first window
/// is made, after the program's first frame. Thread contract: main thread; the callback runs inside the view's signal.
class CallbackCatcher final : public QObject {
    Q_OBJECT
public:
    /// `page` is the address the session opened; its origin is the one the window stays on.
    CallbackCatcher(QString scheme, QUrl page, std::function<void(const QUrl&)> onCallback);

    /// The view's navigation request (a QWebEngineNavigationRequest), as QML forwards it.
    Q_INVOKABLE void navigationRequested(QObject* request);

private:
    QString m_scheme;
    QUrl m_page;
    std::function<void(const QUrl&)> m_onCallback;
};

} // namespace VexloWebAuthSession
