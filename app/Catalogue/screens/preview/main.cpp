// catalogue-preview: the catalogue screen and the class detail against the local service
// (started in this process on a free loopback port with a catalogue of `--classes` classes, 1000
// by default), signed in as the fixture rider, with no device connected. The screens come from
// the program's own containers: the application context over an in-memory store and keychain
// and the simulated radios, the rider's container, and the catalogue's container.
// `--screenshots DIR` saves the screen scrolled to page 3, with the filters sheet open, with an
// active filter, with a filter that leaves nothing, after a page that failed, a class detail (with
// the readiness button and its popup) and its no-device question, and a start waiting for the
// class's document, then quits.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>

#include "Catalogue/FiltersService.h"
#include "CatalogueScreenModel.h"
#include "ClassPictures.h"
#include "ComponentsStringTable.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/ListOfClassContainer.h"
#include "Containers/UseCaseLayer.h"
#include "DetailScreenModel.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Domain/InstructorService.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/QmlWarnings.h"
#include "VXCommDeviceFramework/SimulatedBluetooth.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloAuth/Authentication.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloDezedozUI/RendererChoice.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"

Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace {

/// Where the preview's started classes go.
struct PrintingRideHost final : VexloContainers::AppContainer::RideHost {
    void play(const VexloComponents::MediaItemAndAnalytics& item) override
    {
        LogCentral::Logger::debug("play class: " + item.selected->uuid().lowercasedString(), __FILE__, "play",
                                  LogCentral::GenericLogIdentifier);
    }
    void closeWorkout() override {}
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

/// The catalogue's room in the program's window at its usual 1920 by 1080: the window less the
/// menu row (32), the sidebar (300) and the sidebar's toggle (40).
constexpr int kProgramCatalogueWidth = 1620;
constexpr int kProgramCatalogueHeight = 1008;

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void printPercentiles(const char* name, std::vector<double> times)
{
    std::ranges::sort(times);
    const auto at = [&](double share) {
        return times[std::min(times.size() - 1, std::size_t(share * double(times.size())))];
    };
    std::printf("%s ms: p50 %.2f p95 %.2f p99 %.2f max %.2f\n", name, at(0.50), at(0.95), at(0.99), times.back());
}

/// Scrolls the grid down 24 pixels a frame (the paging loads pages as it goes) through all
/// `classes` classes, to the end of the list or until `seconds` pass, and prints the scene graph's
/// time per frame, from the start of its synchronisation to the frame's swap (the flush to the
/// window under the software renderer), and, apart, the time of each step's move (where the grid
/// makes the cells that come into view). Only frames that moved the grid count: the ones
/// waiting at the end of the loaded classes for the next page show nothing new.
int scrollAndMeasure(QQuickWindow& window, QQuickItem& grid, VexloCatalogue::CatalogueScreenModel& model, int classes,
                     int seconds)
{
    window.resize(kProgramCatalogueWidth, kProgramCatalogueHeight);
    if (!waitFor([&] { return model.classes()->rowCount() > 0; })) {
        std::fprintf(stderr, "no class arrived\n");
        return 1;
    }
    std::vector<double> frames;
    std::vector<double> moves;
    QElapsedTimer frame;
    bool swapped = false;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [&] { frame.start(); }, Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; }, Qt::DirectConnection);
    const auto bottom = [&] {
        return grid.property("originY").toDouble() + grid.property("contentHeight").toDouble() - grid.height();
    };
    const auto atEnd = [&] {
        return model.classes()->rowCount() >= classes && !model.loading() &&
               grid.property("contentY").toDouble() >= bottom();
    };
    // The first frame at the new size.
    swapped = false;
    window.update();
    waitFor([&] { return swapped; });
    QElapsedTimer run;
    run.start();
    while (!atEnd() && run.elapsed() < seconds * 1000) {
        const double from = grid.property("contentY").toDouble();
        const double to = std::max(from, std::min(from + 24.0, bottom()));
        QElapsedTimer move;
        move.start();
        grid.setProperty("contentY", to);
        const double moved = milliseconds(move);
        swapped = false;
        frame.invalidate();
        window.update();
        if (!waitFor([&] { return swapped; })) {
            std::fprintf(stderr, "no frame was rendered\n");
            return 1;
        }
        if (to > from && frame.isValid()) {
            frames.push_back(milliseconds(frame));
            moves.push_back(moved);
        }
    }
    QObject::disconnect(&window, nullptr, &window, nullptr);
    if (frames.empty()) {
        std::fprintf(stderr, "no frame was rendered\n");
        return 1;
    }
    const auto api = window.rendererInterface()->graphicsApi();
    std::printf("renderer %s, window %dx%d, %s the end in %.1f s\n",
                api == QSGRendererInterface::Software ? "software"
                : api == QSGRendererInterface::OpenGL ? "opengl"
                                                      : "other",
                window.width(), window.height(), atEnd() ? "reached" : "did not reach", double(run.elapsed()) / 1e3);
    std::printf("frames %zu, classes shown %d, page %d\n", frames.size(), model.classes()->rowCount(),
                model.currentPage());
    printPercentiles("frame time", frames);
    printPercentiles("move time", moves);
    return 0;
}

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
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
    QCommandLineOption noPicturesOption(QStringLiteral("no-pictures"),
                                        QStringLiteral("Keep the cells' placeholders (to weigh the pictures' cost)."));
    parser.addOption(noPicturesOption);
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
    TestSupport::LocalService service({.catalogueSize = parser.value(classesOption).toULong()});
    std::printf("local service on %s\n", service.baseUrl().c_str());
    auto defaults = Foundation::UserDefaults::makeInMemory();
    Foundation::UserDefaults::setStandard(defaults);

    // The program's object graph, with the simulated radios (Bluetooth on, nothing stored, so
    // nothing connected) and secrets in memory.
    const auto radios = VXCommDeviceFramework::SimulatedBluetooth::create(nullptr);
    VXCommDeviceFramework::VXCommDeviceOptions radioOptions;
    radios->configure(radioOptions);
    auto deviceManager = VexloConnDevice::DeviceManager::create(
        std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(radioOptions)), mainLoop);
    VexloContainers::AppContext::Dependencies dependencies;
    dependencies.client =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    dependencies.deviceManager = deviceManager;
    dependencies.keychainStorage = VexloKeychain::KeychainStorage::make(nullptr);
    dependencies.identityHost = "127.0.0.1";
    dependencies.useCases = std::make_shared<VexloContainers::UseCaseLayer>();
    dependencies.appManager.installedVersion = "1.0.0";
    dependencies.appManager.inMemoryStore = true;
    dependencies.appManager.defaults = defaults;
    auto context = std::make_unique<VexloContainers::AppContext>(std::move(dependencies));
    // Nothing reports into the device library once the context lets it go.
    const std::unique_ptr<VXCommDeviceFramework::SimulatedBluetooth,
                          void (*)(VXCommDeviceFramework::SimulatedBluetooth*)>
        radiosOff(radios.get(), [](VXCommDeviceFramework::SimulatedBluetooth* off) { off->shutdown(); });
    if (!waitFor([&] { return context->persistentStoreIsReady.get(); })) {
        std::fprintf(stderr, "the store did not open\n");
        return 1;
    }
    // The start-up wrote the environment's addresses; the local service listens elsewhere.
    (void)defaults->set("k_BASE_URL", service.baseUrl());

    // Signed in as the fixture rider.
    const auto answer = service.tokenAnswer(TestSupport::kRider, TestSupport::kRiderPassword);
    const auto keychain = context->keychainController();
    keychain->saveAccessToken(answer.at("access_token").get<std::string>());
    keychain->saveRefreshToken(answer.at("refresh_token").get<std::string>());
    context->authentication().setUsername(std::string(TestSupport::kRider));
    const auto mainContext = context->mainObjectContext();
    const auto rider = VexloContainer::User::create(mainContext);
    rider->setUuid(VexloContainer::Uuid::random());
    rider->setUsername(std::string(TestSupport::kRider));
    rider->setLogged(true);
    // A rider who has answered the questionnaire, so a start asks only for a device.
    rider->setRisksAccepted(true);
    rider->setWeight(70);
    rider->setFcMax(185);
    rider->setFtp(200.0F);
    rider->setBirthDate(315532800);
    rider->setHoursTraining(2);
    if (!mainContext->save().has_value()) {
        std::fprintf(stderr, "the rider could not be stored\n");
        return 1;
    }
    const auto container = context->createAppContainerIfNeeded(rider);
    if (!container) {
        std::fprintf(stderr, "no container for the rider\n");
        return 1;
    }
    // The instructors are in the store before the catalogue's filters read them, as after the
    // program's start-up.
    context->fetchAllInstructors(*container->getInstructorService());
    waitFor([&] {
        return !mainContext->fetch(VexloContainer::FetchRequest<VexloContainer::Instructor>{})
                    .value_or(std::vector<std::shared_ptr<VexloContainer::Instructor>>{})
                    .empty();
    });
    const auto filters = container->getListOfClassContainer()->filtersService();
    const auto semaphore = container->semaphoreService();

    // The catalogue and, for a picked class, its detail, as the program makes them, the detail
    // over the catalogue as the program's sheet shows it; the start of a class is printed as the
    // shell would follow it.
    auto model = container->getCatalogueContainer()->getCatalogueScreen();
    if (parser.isSet(noPicturesOption)) {
        model->setPictures(nullptr);
    }
    std::unique_ptr<VexloCatalogue::DetailScreenModel> detail;
    QQmlApplicationEngine engine;
    model->setPresentPick([&](const VexloComponents::MediaItemAndAnalytics& pick) {
        detail = container->getCatalogueContainer()->getDetailScreen(pick, model->pictures());
        if (!engine.rootObjects().isEmpty()) {
            engine.rootObjects().first()->setProperty("detail", QVariant::fromValue(detail.get()));
        }
    });
    // The preview rides nothing: it prints the class a start hands over.
    const auto host = std::make_shared<PrintingRideHost>();
    container->setRideHost(host);

    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloComponents::addStringTable(engine)) {
        return 1;
    }
    engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
import VexloCatalogue
Window {
    id: window
    required property CatalogueScreenModel model
    property DetailScreenModel detail: null
    width: 1440; height: 900; visible: true
    title: "Vexlo catalogue preview"
    color: "black"
    CatalogueView { anchors.fill: parent; model: window.model }
    Loader {
        anchors.fill: parent
        anchors.margins: 48
        active: window.detail !== null
        sourceComponent: Component { DetailMediaItemView { model: window.detail } }
    }
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    auto* grid = window->findChild<QQuickItem*>(QStringLiteral("classGrid"));
    if (parser.isSet(scrollOption)) {
        return scrollAndMeasure(*window, *grid, *model, parser.value(classesOption).toInt(),
                                parser.value(scrollOption).toInt());
    }
    if (!parser.isSet(screenshotsOption)) {
        return QGuiApplication::exec();
    }

    const QDir folder(parser.value(screenshotsOption));
    folder.mkpath(QStringLiteral("."));
    int failures = 0;
    // The tool's report: each picture saved, or not, on standard output.
    const auto save = [&](QQuickWindow& shown, const QString& path) {
        settle(400);
        const bool saved = shown.grabWindow().save(path);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
        failures += saved ? 0 : 1;
    };
    const auto shoot = [&](const char* name) { save(*window, folder.filePath(QString::fromLatin1(name))); };
    // Scroll down until the third page is asked for and its classes are shown.
    const bool reached = waitFor([&] {
        if (model->classes()->rowCount() > 0) {
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        }
        return model->currentPage() >= 3 && model->classes()->rowCount() >= 60 && !model->loading();
    });
    std::printf("page %d, %d classes shown\n", model->currentPage(), model->classes()->rowCount());
    failures += reached ? 0 : 1;
    shoot("catalogue-page3.png");

    model->setFilterSheetOpen(true);
    filters->filterLevelService().hard() = true;
    waitFor([&] { return !model->loading() && model->classes()->rowCount() > 0; });
    shoot("filter-sheet.png");

    model->setFilterSheetOpen(false);
    model->toggleSortMenu();
    shoot("sort-menu.png");
    model->selectSort(1);
    waitFor([&] { return !model->loading(); });
    shoot("active-filter.png");

    // An instructor who gives no class: the filters leave nothing.
    filters->filterInstructorService().setSelected(Foundation::Uuid(), true);
    waitFor([&] { return model->showNoResult(); });
    shoot("no-result.png");

    // A page that fails: the classes already stored stay, the screen says what failed.
    service.addFault({{"path", "/classes"}, {"status", 500}, {"times", 1}});
    model->clearAll();
    const bool failed = waitFor([&] { return !model->failure().isEmpty(); });
    failures += failed ? 0 : 1;
    shoot("page-failed.png");

    // A class detail: its document, instructor, zones and other classes loaded.
    waitFor([&] { return !model->loading() && model->classes()->rowCount() > 0; });
    model->select(0);
    const bool opened = detail && waitFor([&] {
                            return !detail->header()->cadenceZones().isEmpty() && detail->header()->instructorKnown() &&
                                   detail->otherClasses()->rowCount() > 0;
                        });
    std::printf("class detail %s\n", opened ? "loaded" : "not loaded");
    failures += opened ? 0 : 1;
    // The readiness popup, as a change of the light raises it (it hides itself after a countdown).
    if (semaphore) {
        semaphore->showPopup = true;
    }
    shoot("class-detail.png");
    if (auto* scroll = window->findChild<QQuickItem*>(QStringLiteral("detailScroll"))) {
        // Down to the instructor's other classes.
        QMetaObject::invokeMethod(scroll, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4000));
        settle(1500);
        shoot("class-detail-instructor.png");
        scroll->setProperty("contentY", 0);
    }
    if (detail) {
        // No device connected: the class player asks before the class starts.
        detail->startClass();
        const bool asked = waitFor([&] { return detail->askingDeviceNotConnected(); });
        failures += asked ? 0 : 1;
        shoot("class-detail-no-device.png");
        detail->dismissQuestion();

        // Another class of the instructor, started before its document has come (held back at the
        // service): the start waits for it and says so (under the readiness popup, put away).
        if (semaphore) {
            semaphore->showPopup = false;
        }
        service.addFault({{"path", "/files/classes/*"}, {"delayMs", 8000}, {"times", 2}});
        detail->selectOtherClass(0);
        detail->startClass();
        detail->startWithoutDevice();
        const bool waiting = waitFor([&] { return detail->startPending(); });
        failures += waiting ? 0 : 1;
        shoot("class-detail-start-waiting.png");
        detail->disappear();
    }

    // The pieces no screen places, on their own page.
    QQmlApplicationEngine piecesEngine;
    piecesEngine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloComponents::addStringTable(piecesEngine)) {
        return 1;
    }
    piecesEngine.loadData(R"(
import QtQuick
import QtQuick.Window
import VexloCatalogue
Window { width: 1440; height: 900; visible: true; color: "black"; CataloguePiecesPreview { anchors.fill: parent } }
)");
    if (auto* pieces = piecesEngine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(piecesEngine.rootObjects().first())) {
        save(*pieces, folder.filePath(QStringLiteral("pieces.png")));
    } else {
        failures += 1;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

// A QML warning while the preview ran fails it, its pictures saved or not.
int main(int argc, char* argv[])
{
    TestSupport::QmlWarningWatch warnings;
    return warnings.exitStatus(runPreview(argc, argv));
}
