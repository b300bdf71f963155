#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"

#include <utility>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "CallbackCatcher.h"
#include "Dispatch/DispatchQueue.h"
#include "SharedOpenGLContext.h"

namespace VexloWebAuthSession {

namespace {

// The engine comes in with this window's import, when the first one is made. Its profile has
// no storage name: off the record, nothing of the page outlives it. The identity server's
// redirect to the callback carries no gesture of the rider's: the scheme policy lets it reach
// the navigation request, where the catcher refuses it, as it refuses every scheme and site
// but the page's own. A page's new window is never made.
constexpr const char* kWindowQml = R"(
import QtQuick
import QtQuick.Window
import QtWebEngine
Window {
    id: window
    required property QtObject catcher
    property alias url: view.url
    objectName: "webAuthenticationSession"
    width: 960; height: 720
    title: view.title
    WebEngineView {
        id: view
        objectName: "webAuthenticationView"
        anchors.fill: parent
        Accessible.name: view.title
        profile: WebEngineProfile { offTheRecord: true }
        settings.unknownUrlSchemePolicy: WebEngineSettings.AllowAllUnknownUrlSchemes
        onNavigationRequested: (request) => window.catcher.navigationRequested(request)
        onNewWindowRequested: (request) => {}
    }
}
)";

} // namespace

struct WebEngineAuthenticationSession::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(Foundation::Url page) : url(std::move(page)) {}
    Foundation::Url url;
    std::string scheme;
    CompletionHandler completion;
    bool ephemeral = true;
    bool ended = false;
    std::unique_ptr<CallbackCatcher> catcher;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> window;

    // Reports once, on a later turn of the main queue, and closes the window.
    void finish(std::optional<Foundation::Url> callback,
                std::optional<VexloApiUser::WebAuthenticationSessionError> error)
    {
        if (ended) {
            return;
        }
        ended = true;
        if (auto* shown = qobject_cast<QQuickWindow*>(window.get())) {
            QObject::disconnect(shown, nullptr, nullptr, nullptr);
            shown->hide();
        }
        Dispatch::DispatchQueue::main().async([report = std::move(completion), callback, error] {
            if (report) {
                report(callback, error);
            }
        });
        // The web engine's objects go on a later turn: this may run inside one of their signals.
        Dispatch::DispatchQueue::main().async([self = shared_from_this()] { self->release(); });
    }
    void release()
    {
        window.reset();
        engine.reset();
        catcher.reset();
    }
};

WebEngineAuthenticationSession::WebEngineAuthenticationSession(Foundation::Url url, std::string callbackURLScheme,
                                                               CompletionHandler completion)
    : m_impl(std::make_shared<Impl>(std::move(url)))
{
    m_impl->scheme = std::move(callbackURLScheme);
    m_impl->completion = std::move(completion);
}

WebEngineAuthenticationSession::~WebEngineAuthenticationSession()
{
    if (!m_impl->ended && m_impl->window) {
        m_impl->finish(std::nullopt, VexloApiUser::WebAuthenticationSessionError{
                                         VexloApiUser::WebAuthenticationSessionError::Code::canceledLogin,
                                         "The sign-in window was closed."});
    }
}

void WebEngineAuthenticationSession::setPresentationContextProvider(
    std::weak_ptr<VexloApiUser::PresentationContextProviding>)
{
    // The window is a top-level window of its own.
}

void WebEngineAuthenticationSession::setPrefersEphemeralWebBrowserSession(bool ephemeral)
{
    m_impl->ephemeral = ephemeral;
}

bool WebEngineAuthenticationSession::start()
{
    auto& impl = *m_impl;
    if (impl.window || impl.ended) {
        return false;
    }
    std::weak_ptr<Impl> weak = m_impl;
    const auto fail = [&](const std::string& why) {
        impl.finish(std::nullopt, VexloApiUser::WebAuthenticationSessionError{
                                      VexloApiUser::WebAuthenticationSessionError::Code::failed, why});
        return false;
    };
    const QUrl page(QString::fromStdString(impl.url.absoluteString()));
    impl.catcher =
        std::make_unique<CallbackCatcher>(QString::fromStdString(impl.scheme), page, [weak](const QUrl& callback) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            auto parsed = Foundation::Url::parse(callback.toString(QUrl::FullyEncoded).toStdString());
            if (!parsed) {
                self->finish(std::nullopt, VexloApiUser::WebAuthenticationSessionError{
                                               VexloApiUser::WebAuthenticationSessionError::Code::failed,
                                               "The callback address could not be read."});
                return;
            }
            self->finish(std::move(*parsed), std::nullopt);
        });

    ensureSharedOpenGLContext();
    impl.engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(impl.engine.get());
    component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/VexloWebAuthSession/Window.qml")));
    impl.window.reset(component.createWithInitialProperties(
        {{QStringLiteral("catcher"), QVariant::fromValue(static_cast<QObject*>(impl.catcher.get()))},
         {QStringLiteral("url"), page}}));
    auto* window = qobject_cast<QQuickWindow*>(impl.window.get());
    if (!window) {
        return fail("The sign-in window could not be made: " + component.errorString().toStdString());
    }
    QObject::connect(window, &QWindow::visibleChanged, window, [weak](bool visible) {
        if (auto self = weak.lock(); self && !visible) {
            self->finish(std::nullopt, VexloApiUser::WebAuthenticationSessionError{
                                           VexloApiUser::WebAuthenticationSessionError::Code::canceledLogin,
                                           "The sign-in window was closed."});
        }
    });
    window->show();
    // The page is what the rider works in now: its window takes the keyboard.
    window->requestActivate();
    return true;
}

void WebEngineAuthenticationSession::cancel()
{
    m_impl->finish(std::nullopt,
                   VexloApiUser::WebAuthenticationSessionError{
                       VexloApiUser::WebAuthenticationSessionError::Code::canceledLogin, "The sign-in was cancelled."});
}

VexloApiUser::WebAuthenticationSessionFactory makeWebEngineAuthenticationSessions()
{
    return [](Foundation::Url url, std::string scheme,
              VexloApiUser::WebAuthenticationSession::CompletionHandler completion)
               -> std::unique_ptr<VexloApiUser::WebAuthenticationSession> {
        return std::make_unique<WebEngineAuthenticationSession>(std::move(url), std::move(scheme),
                                                                std::move(completion));
    };
}

} // namespace VexloWebAuthSession
