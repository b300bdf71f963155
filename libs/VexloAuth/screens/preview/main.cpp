// signin-preview: the sign-in screens against the local service (started in this process on a
// free loopback port), with the intro video handed in as the program will. Until the program's
// shell exists, this is where the screens are looked at: sign in as rider@vexlo.test /
// rider-password, or create an account on the identity server's page in the web session's window.
// `--video <file or URL>` picks the intro video.

#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QUrl>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloAuthScreens/AuthStringTable.h"
#include "VexloAuthScreens/SignInViewFactory.h"
#include "VexloDezedozUI/RendererChoice.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"
#include "support/UserService.h"

int main(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("signin-preview"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption videoOption(QStringLiteral("video"), QStringLiteral("The intro video (file or URL)."),
                                   QStringLiteral("video"), QStringLiteral(VEXLO_SIGNIN_VIDEO));
    parser.addOption(videoOption);
    parser.process(app);

    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fprintf(stderr, "cannot bind the main queue\n");
        return 1;
    }
    auto& service = VexloApiUser::testing::userService();
    std::printf("local service on %s\n", service.baseUrl().c_str());

    auto storage = VexloKeychain::KeychainStorage::makeDefault();
    VexloKeychain::SecureManager manager(
        VexloKeychain::SecureEnclaveHelper::accessControl(),
        std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.VexloDezedoz", std::nullopt), storage);
    auto http = std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    VexloApiUser::UserClient client(http, VexloApiUser::ServiceAccount{VexloApiUser::testing::kServiceAccount,
                                                                       VexloApiUser::testing::kServicePassword});
    const QUrl video = QUrl::fromUserInput(parser.value(videoOption));
    VexloAuth::AuthContainer container(client, manager, Foundation::Url::parse(video.toString().toStdString()).value(),
                                       "127.0.0.1", VexloWebAuthSession::makeWebEngineAuthenticationSessions());
    VexloAuth::Authentication authentication(container);
    auto model = VexloAuth::SignInViewFactory(container, authentication).makeAnAuthView();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloAuth::addStringTable(engine)) {
        return 1;
    }
    VexloPlayer::PlayerControllerHandle intro(VexloPlayer::PlayerControllerWrapped::make(
        VexloPlayer::makeQtMediaPlatform(VexloPlayer::QtMediaUse::playback,
                                         VexloPlayer::QtMediaSources::networkAndLocal),
        container.videoURL().absoluteString(), mainLoop));
    engine.rootContext()->setContextProperty(QStringLiteral("introController"), &intro);
    engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
import VexloAuth
import VexloDezedozUI
import VexloPlayer
Window {
    id: window
    required property AuthScreenModel model
    width: 1440; height: 900; visible: true
    title: "Vexlo sign-in preview"
    AuthView {
        anchors.fill: parent
        model: window.model
        introVideo: Component { VideoPresentation { controller: introController; veilColor: Theme.black } }
    }
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QGuiApplication::exec();
}
