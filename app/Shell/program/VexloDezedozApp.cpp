#include "VexloDezedozApp.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDesktopServices>
#include <QHostAddress>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QtNumeric>

#include "AppVersionModel.h"
#include "CalendarStringTable.h"
#include "ComponentsStringTable.h"
#include "ConnectionsStringTable.h"
#include "Containers/AppContext.h"
#include "Containers/UseCaseLayer.h"
#include "Containers/VersionCheck.h"
#include "DashboardStringTable.h"
#include "Destinations.h"
#include "DeviceLibraryLog.h"
#include "Devices/LateGameControllerPlatform.h"
#include "Devices/SdlGameControllerPlatform.h"
#include "Devices/VexloGameController.h"
#include "DevicesStringTable.h"
#include "Dispatch/Scheduler.h"
#include "Domain/CombinedNetworkPath.h"
#include "Domain/Deployment.h"
#include "Domain/EndPoints.h"
#include "Domain/FileLog.h"
#include "Domain/LogManager.h"
#include "Domain/Monitor.h"
#include "Foundation/Url.h"
#include "Foundation/UserDefaults.h"
#include "FreedMemory.h"
#include "HistoryStringTable.h"
#include "LinksMenuModel.h"
#include "LoadAppContentScreenModel.h"
#include "LogCentral/Logger.h"
#include "MainBarRows.h"
#include "MainScreenModel.h"
#include "NormalAppScreenModel.h"
#include "ProfileStringTable.h"
#include "ProgramImports.h"
#include "QuestionnaireStringTable.h"
#include "ServiceProbePath.h"
#include "Settings/ControlOfVersionService.h"
#include "SettingsStringTable.h"
#include "Shell/AppState.h"
#include "Shell/IncomingLinkRouter.h"
#include "Shell/LoadAppContentViewModel.h"
#include "Shell/LoginLinkFollower.h"
#include "ShellStringTable.h"
#include "SystemNetworkPath.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloAuthScreens/AuthStringTable.h"
#include "VexloAuthScreens/SignInViewFactory.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloDezedozUI/LocalizationTables.h"
#include "VexloDezedozUI/StringTable.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/Reachability.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"
#include "WindowSource.h"
#include "WorkoutHost.h"
#include "WorkoutScreenStringTable.h"

namespace VexloShell {

namespace {

/// Where the training service listens, for the connection probe; the loopback service when the
/// deployment has no address.
std::pair<QString, quint16> serviceAddress()
{
    const auto environment = VexloDomain::EndPointsValues::current();
    auto base = VexloDomain::EndPointsValues::apiBaseURL(environment, VexloDomain::Deployment::standard());
    const QUrl url(QString::fromStdString(base.value_or("http://127.0.0.1:8080")));
    const int port = url.port(url.scheme() == QStringLiteral("https") ? 443 : 80);
    return {url.host(), static_cast<quint16>(port)};
}

/// The device library over the machine's radios, its lines in the log file from the first.
std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBinding> deviceLibrary()
{
    VXCommDeviceFramework::VXCommDeviceOptions options;
    options.logDelegate = std::make_shared<DeviceLibraryLog>();
    return std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(options));
}

/// The log file (log.txt in the data folder) with every level and the program's libraries on.
void startLogFile()
{
    if (const auto folder = VexloDomain::FileLog::defaultFolder()) {
        LogCentral::Logger::addLogging(std::make_shared<VexloDomain::FileLog>(*folder));
    }
    VexloDomain::LogManager::enableAllNow();
}

/// What the sign-in screens take from the deployment: the service account of the password
/// reminder, the intro video, and the browser window of registration.
void addSignInDeploymentValues(VexloContainers::AppContext::Dependencies& dependencies,
                               VexloDomain::EndPoints environment, const VexloDomain::Deployment& deployment)
{
    if (auto account = VexloDomain::EndPointsValues::serviceAccount(environment, deployment)) {
        dependencies.serviceAccount = std::move(*account);
    } else {
        LogCentral::Logger::info([&] { return "Password reminders unavailable: " + account.error().description(); },
                                 __FILE__, __func__, VexloDomain::LogManager::programBundleIdentifier);
    }
    if (auto video = VexloDomain::EndPointsValues::introVideoURL(environment, deployment)) {
        if (auto url = Foundation::Url::parse(*video)) {
            dependencies.introVideoURL = std::move(*url);
        }
    }
    dependencies.webAuthenticationSessions = VexloWebAuthSession::makeWebEngineAuthenticationSessions();
}

/// A deployment value of the environment in force ("environments.<name>.<key>"), else
/// production's; none when neither has it.
std::optional<std::string> environmentValue(VexloDomain::EndPoints environment,
                                            const VexloDomain::Deployment& deployment, std::string_view key)
{
    static constexpr std::array<std::string_view, 4> names{"production", "staging", "lab", "localhost"};
    for (const auto name : {names.at(static_cast<std::size_t>(environment)), names.front()}) {
        if (auto value = deployment.text("environments." + std::string(name) + "." + std::string(key))) {
            return std::move(*value);
        }
    }
    return std::nullopt;
}

/// What the settings take from the deployment: the version check's base URLs (the integration
/// one when the user default "enabled_qa_server" is true, read once per start) and the public
/// storage of the legal texts.
void addSettingsDeploymentValues(VexloContainers::AppContext::Dependencies& dependencies,
                                 VexloDomain::EndPoints environment, const VexloDomain::Deployment& deployment,
                                 const std::shared_ptr<const VexloHttpFetcher::Client>& client)
{
    const auto production = environmentValue(environment, deployment, "versionBaseURL");
    const auto integration = environmentValue(environment, deployment, "versionIntegrationBaseURL");
    std::optional<Foundation::Url> versionURL;
    if (production) {
        versionURL =
            VexloSettings::ControlOfVersionService::versionURL(VexloSettings::ControlOfVersionService::apiBaseURL(
                *Foundation::UserDefaults::standard(), {*production, integration.value_or(*production)}));
    }
    dependencies.appManager.versionService = [fetcher = client->fetcher(), versionURL] {
        return std::make_shared<VexloContainers::VersionCheck>(fetcher, versionURL);
    };
    if (auto storage = environmentValue(environment, deployment, "publicStorageBaseURL")) {
        if (auto url = Foundation::Url::parse(*storage)) {
            dependencies.publicStorageBaseURL = std::move(*url);
        }
    }
}

} // namespace

VexloDezedozApp::VexloDezedozApp(Dispatch::Scheduler& main, QQuickView& window)
    : m_main(main), m_window(window),
      // Requests fail at once, as "no reachability", when the machine has no network at all.
      m_client(std::make_shared<const VexloHttpFetcher::Client>(
          std::make_shared<VexloHttpFetcher::URLSession>(),
          std::make_shared<const VexloHttpFetcher::SystemReachability>()))
{
    // The log file first: the device library logs while it is built.
    startLogFile();
    m_deviceManager = VexloConnDevice::DeviceManager::create(deviceLibrary(), main);
    VexloContainers::AppContext::Dependencies dependencies;
    dependencies.client = m_client;
    dependencies.deviceManager = m_deviceManager;
    dependencies.useCases = std::make_shared<VexloContainers::UseCaseLayer>();
    m_gamepads = std::make_shared<VexloDevices::LateGameControllerPlatform>();
    dependencies.gameController = std::make_shared<VexloDevices::VexloGameController>(m_gamepads);
    const auto environment = VexloDomain::EndPointsValues::current();
    const auto& deployment = VexloDomain::Deployment::standard();
    if (auto identity = VexloDomain::EndPointsValues::identityBaseURL(environment, deployment)) {
        dependencies.identityHost = QUrl(QString::fromStdString(*identity)).host().toStdString();
    }
    addSignInDeploymentValues(dependencies, environment, deployment);
    addSettingsDeploymentValues(dependencies, environment, deployment, m_client);
    dependencies.appManager.installedVersion = VEXLO_VERSION;
    // Building the context starts the start-up work (store, Bluetooth, saved devices).
    m_appContext = std::make_unique<VexloContainers::AppContext>(std::move(dependencies));
    m_loginLinks = std::make_unique<LoginLinkFollower>(m_deeplinker, m_appContext->authentication());

    auto [host, port] = serviceAddress();
    // The machine's own network state, and a probe of the service, which tells a rider that a
    // service on loopback (always reachable to the machine) is down.
    const QHostAddress address(host);
    const bool onLoopback = host == QStringLiteral("localhost") || (!address.isNull() && address.isLoopback());
    std::vector<std::unique_ptr<VexloDomain::NetworkPathSource>> sources;
    sources.push_back(std::make_unique<SystemNetworkPath>(onLoopback));
    sources.push_back(std::make_unique<ServiceProbePath>(host, port));
    auto path = std::make_unique<VexloDomain::CombinedNetworkPath>(std::move(sources));
    m_mainScreenModel = std::make_unique<MainScreenModel>(
        *m_appContext, std::make_shared<VexloDomain::Monitor>(std::move(path), main), main);
    const auto appStoreLink = environmentValue(environment, deployment, "appStoreLink").value_or("");
    m_loadAppContentScreenModel = std::make_unique<LoadAppContentScreenModel>(
        std::make_shared<LoadAppContentViewModel>(*m_appContext, AppStateAction::shared(), main), main,
        [this, appStoreLink](const std::shared_ptr<VexloContainers::AppContainer>& container) {
            return std::make_unique<NormalAppScreenModel>(container, m_deeplinker, m_main, mainBarRows(appStoreLink),
                                                          workoutHost(), destinationFactories(m_introVideoURL, m_main));
        });
    m_signInModel =
        VexloAuth::SignInViewFactory(m_appContext->authContainer(), m_appContext->authentication()).makeAnAuthView();
    if (auto video = VexloDomain::EndPointsValues::introVideoURL(environment, deployment)) {
        m_introVideoURL = std::move(*video);
    }
    m_appVersionModel = std::make_unique<VexloSettings::AppVersionModel>(
        QString::fromStdString(appStoreLink), [](const QUrl& url) { QDesktopServices::openUrl(url); });
    m_linksModel = std::make_unique<LinksMenuModel>(
        [table = VexloDezedozUI::stringTable(QStringLiteral(":/VexloShell/strings/en.json"))](std::string_view key) {
            return table.localized(key);
        },
        [](const QUrl& url) { QDesktopServices::openUrl(url); });
}

VexloDezedozApp::~VexloDezedozApp()
{
    // The views go first: their bindings read the models.
    m_window.setSource(QUrl());
}

bool VexloDezedozApp::load(std::optional<double> loadingPulseOrigin)
{
    QQmlEngine& engine = *m_window.engine();
    addProgramImportPaths(engine);
    // Every module's string table, once, before any view reads a text.
    for (const auto addStringTable :
         {&VexloAuth::addStringTable, &VexloComponents::addStringTable, &VexloDevices::addStringTable,
          &VexloShell::addStringTable, &VexloWorkoutScreen::addStringTable, &VexloHistory::addStringTable,
          &VexloProfile::addStringTable, &VexloQuestionnaire::addStringTable, &VexloDashboard::addStringTable,
          &VexloSettings::addStringTable, &VexloConnections::addStringTable, &VexloCalendar::addStringTable}) {
        if (!addStringTable(engine)) {
            return false;
        }
    }
    m_window.setInitialProperties({
        {QStringLiteral("mainModel"), QVariant::fromValue(m_mainScreenModel.get())},
        {QStringLiteral("gateModel"), QVariant::fromValue(m_loadAppContentScreenModel.get())},
        {QStringLiteral("signInModel"), QVariant::fromValue(m_signInModel.get())},
        {QStringLiteral("linksModel"), QVariant::fromValue(m_linksModel.get())},
        {QStringLiteral("appVersionModel"), QVariant::fromValue(m_appVersionModel.get())},
        {QStringLiteral("loadingPulseOrigin"), loadingPulseOrigin.value_or(qQNaN())},
    });
    if (!showSource(m_window, QUrl(QStringLiteral("qrc:/VexloShell/qml/WindowContent.qml")))) {
        return false;
    }
    // The render loop reports the content's first frame; the player and the controllers are made
    // on the main thread after it.
    QObject::connect(
        &m_window, &QQuickWindow::frameSwapped, &m_window,
        [this] {
            m_gamepads->attach(VexloDevices::SdlGameControllerPlatform::create(m_main));
            if (!m_introVideoURL) {
                return;
            }
            QObject::connect(m_loadAppContentScreenModel.get(), &LoadAppContentScreenModel::contentChanged, &m_window,
                             [this] { followIntroVideo(); });
            followIntroVideo();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

void VexloDezedozApp::followIntroVideo()
{
    // Only while the sign-in screens show, as the entry screen plays it: its player holds the media
    // framework's pipeline and decoded pictures, so a start with a stored session never makes one.
    const bool wanted = m_loadAppContentScreenModel->content() == LoadAppContentScreenModel::SignIn;
    if (wanted == (m_introController != nullptr)) {
        return;
    }
    QQuickItem* content = m_window.rootObject();
    if (wanted) {
        m_introController =
            std::make_unique<VexloPlayer::PlayerControllerHandle>(VexloPlayer::PlayerControllerWrapped::make(
                VexloPlayer::makeQtMediaPlatform(VexloPlayer::QtMediaUse::silentBackground), *m_introVideoURL, m_main));
        content->setProperty("introController", QVariant::fromValue(static_cast<QObject*>(m_introController.get())));
    } else {
        // The views let go of it first.
        content->setProperty("introController", QVariant::fromValue(static_cast<QObject*>(nullptr)));
        m_introController.reset();
        giveBackFreedMemorySoon(m_window);
    }
}

void VexloDezedozApp::openLink(const std::string& link)
{
    IncomingLinkRouter(m_deeplinker).open(link);
    m_window.show();
    m_window.raise();
    m_window.requestActivate();
}

} // namespace VexloShell
