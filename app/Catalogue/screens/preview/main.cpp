// catalogue-preview: the catalogue screen against the local service (started in this process
// on a free loopback port with a catalogue of `--classes` classes, 1000 by default), signed in
// as the fixture rider, until the program's shell hosts the screen.
// `--screenshots DIR` saves the screen scrolled to page 3, with the filters sheet open, with an
// active filter, with a filter that leaves nothing and after a page that failed, then quits.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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

    /// Makes the next catalogue request fail.
    void failNextPage() const
    {
        httplib::Client client(baseUrl());
        (void)client.Post("/_control/faults", R"({"path":"/classes","status":500,"times":1})", "application/json");
    }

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

/// Scrolls the grid down at a steady pace (the paging loads pages as it goes) and prints the
/// scene graph's time per frame, from the start of its synchronisation to the frame's swap.
int scrollAndMeasure(QQuickWindow& window, QQuickItem& grid, VexloCatalogue::CatalogueScreenModel& model, int seconds)
{
    if (!waitFor([&] { return model.classes()->rowCount() > 0; })) {
        std::fprintf(stderr, "no class arrived\n");
        return 1;
    }
    std::vector<double> frames;
    QElapsedTimer frame;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [&] { frame.start(); }, Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            if (frame.isValid()) {
                frames.push_back(double(frame.nsecsElapsed()) / 1e6);
            }
        },
        Qt::DirectConnection);
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) {
        grid.setProperty("contentY", grid.property("contentY").toDouble() + 24.0);
        window.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
    }
    QObject::disconnect(&window, nullptr, &window, nullptr);
    if (frames.empty()) {
        std::fprintf(stderr, "no frame was rendered\n");
        return 1;
    }
    std::ranges::sort(frames);
    const auto at = [&](double share) {
        return frames[std::min(frames.size() - 1, std::size_t(share * double(frames.size())))];
    };
    std::printf("frames %zu, classes shown %d, page %d\n", frames.size(), model.classes()->rowCount(),
                model.currentPage());
    std::printf("frame time ms: p50 %.2f p95 %.2f p99 %.2f max %.2f\n", at(0.50), at(0.95), at(0.99), frames.back());
    return 0;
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
    QCommandLineOption scrollOption(QStringLiteral("scroll-seconds"),
                                    QStringLiteral("Scroll the grid for this long, print the frame times and quit."),
                                    QStringLiteral("seconds"));
    parser.addOption(classesOption);
    parser.addOption(screenshotsOption);
    parser.addOption(scrollOption);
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

    auto session = std::make_shared<VexloHttpFetcher::URLSession>();
    auto client = std::make_shared<const VexloDezedozApi::DezedozClient>(
        std::make_shared<const VexloHttpFetcher::Client>(session));
    auto paging = std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::MediaApiPagination>(client, tokens, mainLoop), mainLoop);
    auto media = std::make_shared<VexloDomain::MediaItemService>(
        VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, mainContext, pagingContext});
    auto instructors = std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{client, tokens, mainContext, pagingContext, session}, mainLoop);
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
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    auto* grid = window->findChild<QQuickItem*>(QStringLiteral("classGrid"));
    if (parser.isSet(scrollOption)) {
        return scrollAndMeasure(*window, *grid, model, parser.value(scrollOption).toInt());
    }
    if (!parser.isSet(screenshotsOption)) {
        return QGuiApplication::exec();
    }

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

    // A page that fails: the classes already stored stay, the screen says what failed.
    service.failNextPage();
    model.resetFilters();
    model.clearSort();
    const bool failed = waitFor([&] { return !model.failure().isEmpty(); });
    failures += failed ? 0 : 1;
    shoot("page-failed.png");
    return failures == 0 ? 0 : 1;
}
