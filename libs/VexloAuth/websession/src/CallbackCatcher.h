#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>

namespace VexloWebAuthSession {

/// Watches the page's navigations: one to the callback scheme is refused, so the page stays where
/// it is, and its address is handed on. One to another scheme that is not the web's is refused
/// unless the rider clicked its link. The view reaches it through QML and it reads the request
/// through Qt's meta-object system, so this library links no web engine: the engine's QML plugin
/// loads it when the first window is made, after the program's first frame.
/// Thread contract: main thread; the callback runs inside the view's signal.
class CallbackCatcher final : public QObject {
    Q_OBJECT
public:
    CallbackCatcher(QString scheme, std::function<void(const QUrl&)> onCallback);

    /// The view's navigation request (a QWebEngineNavigationRequest), as QML forwards it.
    Q_INVOKABLE void navigationRequested(QObject* request);

    /// QWebEngineNavigationRequest::LinkClickedNavigation: read by value, as this library links no
    /// web engine.
    static constexpr int linkClickedNavigation = 0;

private:
    QString m_scheme;
    std::function<void(const QUrl&)> m_onCallback;
};

} // namespace VexloWebAuthSession
