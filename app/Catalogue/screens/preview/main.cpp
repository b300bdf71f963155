// catalogue-preview: the catalogue screen against the local service (started in this process
// on a free loopback port with a catalogue of `--classes` classes, 1000 by default), signed in
// as the fixture rider, until the program's shell hosts the screen.
// `--screenshots DIR` saves the screen scrolled to page 3, with the filters sheet open, with an
// active filter and with a filter that leaves nothing, then quits.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "Analytics/ManagerAnalyticsService.h"
#include "Catalogue/FiltersService.h"
#include "CatalogueScreenModel.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "Foundation/UserDefaults.h"
#include "Service.h"
#include "ServiceConfig.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"

Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)

namespace {

struct RiderTokens final : VexloDomain::AuthenticationType {
    std::optional<std::string> access;
    std::optional<std::string> refresh;
    std::optional<std::string> getAccesstoken() const override { return access; }
    std::optional<std::string> getRefreshToken() const override { return refresh; }
    std::optional<std::string> username() const override { return "rider@vexlo.test"; }
};

/// The local service on its own thread for the life of the preview.
class RunningService {
public:
    explicit RunningService(std::size_t classes)
    {
        auto config = LocalService::defaultConfig();
        config.port = 0;
        config.media = false;
        config.catalogueSize = classes;
        m_dataDir = std::filesystem::temp_directory_path() / ("vexlo-catalogue-preview-" + std::to_string(::getpid()));
        config.dataDir = m_dataDir;
        config.publicKeyFile = m_dataDir / "pbpublic.pem";
        auto service = LocalService::Service::create(config);
        if (!service) {
            throw std::runtime_error(service.error());
        }
        m_service = std::move(*service);
        m_thread = std::thread([this] { m_service->run(); });
    }
    ~RunningService()
    {
        while (!m_service->isRunning()) {
            std::this_thread::yield();
        }
        m_service->stop();
        m_thread.join();
        std::error_code error;
        std::filesystem::remove_all(m_dataDir, error);
    }
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;

    [[nodiscard]] std::string baseUrl() const { return m_service->baseUrl(); }

    void signIn(RiderTokens& tokens) const
    {
        httplib::Client client(baseUrl());
        const httplib::Params form{{"grant_type", "password"},
                                   {"client_id", "vexlo-fitness"},
                                   {"username", "rider@vexlo.test"},
                                   {"password", "rider-password"}};
        const auto result = client.Post("/auth/realms/vexlo/protocol/openid-connect/token", form);
        if (!result || result->status != 200) {
            throw std::runtime_error("the fixture rider could not sign in");
        }
        const auto answer = nlohmann::json::parse(result->body);
        tokens.access = answer.at("access_token").get<std::string>();
        tokens.refresh = answer.at("refresh_token").get<std::string>();
    }

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<LocalService::Service> m_service;
    std::thread m_thread;
};

/// Runs the event loop until `done` holds (or 20 s pass).
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("catalogue-preview"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption classesOption(QStringLiteral("classes"), QStringLiteral("Classes in the catalogue."),
                                     QStringLiteral("count"), QStringLiteral("1000"));
    QCommandLineOption screenshotsOption(QStringLiteral("screenshots"),
                                         QStringLiteral("Save screenshots into this folder and quit."),
                                         QStringLiteral("folder"));
    parser.addOption(classesOption);
    parser.addOption(screenshotsOption);
    parser.process(app);

    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fprintf(stderr, "cannot bind the main queue\n");
        return 1;
    }
    RunningService service(parser.value(classesOption).toULong());
    std::printf("local service on %s\n", service.baseUrl().c_str());
    auto defaults = Foundation::UserDefaults::makeInMemory();
    (void)defaults->set("k_BASE_URL", service.baseUrl());
    Foundation::UserDefaults::setStandard(defaults);
    auto tokens = std::make_shared<RiderTokens>();
    service.signIn(*tokens);

    VexloContainer::ManagerContainer store("vexlo3");
    auto preparing = store.prepare(std::nullopt, true).sink([](const auto&) {}, [](const auto&) {});
    if (!waitFor([&] { return store.isPrepared(); })) {
        std::fprintf(stderr, "the store did not open\n");
        return 1;
    }
    const auto mainContext = store.mainObjectContext();
    const auto pagingContext = store.newBackgroundContext();

    auto client = std::make_shared<const VexloDezedozApi::DezedozClient>(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    auto paging = std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::MediaApiPagination>(client, tokens, mainLoop), mainLoop);
    auto media = std::make_shared<VexloDomain::MediaItemService>(
        VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, mainContext, pagingContext});
    auto instructors = std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{client, tokens, mainContext, pagingContext}, mainLoop);
    instructors->fetchAllInstructors();
    auto filters = std::make_shared<VexloCatalogue::FiltersService>(
        std::make_shared<VexloCatalogue::FilterDurationService>(),
        std::make_shared<VexloCatalogue::FilterLevelService>(),
        std::make_shared<VexloCatalogue::FilterLanguageService>(),
        VexloCatalogue::FilterInstructorService::make(instructors, mainContext));
    VexloAnalytics::ManagerAnalyticsService analytics;
    VexloCatalogue::CatalogueScreenModel model({media, paging, filters, &analytics}, mainContext, pagingContext);
    QObject::connect(&model, &VexloCatalogue::CatalogueScreenModel::classRequested,
                     [](const QString& uuid) { std::printf("class requested: %s\n", qPrintable(uuid)); });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
import VexloCatalogue
Window {
    id: window
    required property CatalogueScreenModel model
    width: 1440; height: 900; visible: true
    title: "Vexlo catalogue preview"
    color: "black"
    CatalogueView { anchors.fill: parent; model: window.model }
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    if (!parser.isSet(screenshotsOption)) {
        return QGuiApplication::exec();
    }

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    auto* grid = window->findChild<QQuickItem*>(QStringLiteral("classGrid"));
    const QDir folder(parser.value(screenshotsOption));
    folder.mkpath(QStringLiteral("."));
    int failures = 0;
    const auto shoot = [&](const char* name) {
        settle(400);
        const auto path = folder.filePath(QString::fromLatin1(name));
        const bool saved = window->grabWindow().save(path);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
        failures += saved ? 0 : 1;
    };
    // Scroll down until the third page is asked for and its classes are shown.
    const bool reached = waitFor([&] {
        if (model.classes()->rowCount() > 0) {
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        }
        return model.currentPage() >= 3 && model.classes()->rowCount() >= 60 && !model.loading();
    });
    std::printf("page %d, %d classes shown\n", model.currentPage(), model.classes()->rowCount());
    failures += reached ? 0 : 1;
    shoot("catalogue-page3.png");

    model.setFilterSheetOpen(true);
    filters->filterLevelService().hard() = true;
    waitFor([&] { return !model.loading() && model.classes()->rowCount() > 0; });
    shoot("filter-sheet.png");

    model.setFilterSheetOpen(false);
    model.setSortIndex(1);
    waitFor([&] { return !model.loading(); });
    shoot("active-filter.png");

    // An instructor who gives no class: the filters leave nothing.
    filters->filterInstructorService().setSelected(Foundation::Uuid(), true);
    waitFor([&] { return model.showNoResult(); });
    shoot("no-result.png");
    return failures == 0 ? 0 : 1;
}
