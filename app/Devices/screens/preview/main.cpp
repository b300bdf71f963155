// devices-preview: the devices screen over the real device library and its simulated Bluetooth
// radio (a heart-rate strap, a speed/cadence sensor, a power meter and the trainers), on a store
// in memory, in a window of its own, made by the program's devices container.
// `--crowd` adds 50 sensors with unruly names (control characters, 200 characters).
// `--screenshots DIR` saves: scanning, the trainer and the strap connecting and connected, the
// trainer's link dropped and reconnected, the forget list, a crowd of 50 devices, and quits.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "ComponentsStringTable.h"
#include "Containers/DeviceContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "DevicesStringTable.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Foundation/UserDefaults.h"
#include "ListDevicesScreenModel.h"
#include "TestSupport/QmlWarnings.h"
#include "VXCommDeviceFramework/Clock.h"
#include "VXCommDeviceFramework/SimulatedBluetooth.h"
#include "VXCommDeviceFramework/VXCommDevice.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloDezedozUI/RendererChoice.h"

// A plugin linked in statically is registered by this macro; without it the engine could not
// resolve the `import VexloDevices` in the QML below.
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)

namespace {

using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;

// Runs the event loop until `done` holds or the time is up. The condition is tested first, so one
// that already holds costs no wait, and once more at the end, so one that comes true in the last
// pass still counts. `done` is called many times and must have no side effects.
bool waitFor(const std::function<bool()>& done, int milliseconds = 20'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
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

/// The row of the device called `name` in a list, or -1.
int rowOf(VexloDevices::DeviceListModel& list, const std::string& name)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.deviceAt(row)->name() == name) {
            return row;
        }
    }
    return -1;
}

bool connected(VexloDevices::DeviceListModel& list, const std::string& name)
{
    // A device missing from the list counts as not connected, and the row test must come first
    // since `deviceAt` would otherwise get -1.
    const int row = rowOf(list, name);
    return row >= 0 && list.deviceAt(row)->connected();
}

/// 50 heart-rate straps whose names a list must survive.
void addCrowd(VXCommDeviceFramework::SimulatedBluetooth& radios)
{
    for (int index = 0; index < 50; ++index) {
        char identifier[40];
        // Three digits keep every identifier at 36 characters, which with the closing zero fits
        // the 40 bytes: index 7 gives 5E1A1007-0000-4000-8000-00000000180D.
        std::snprintf(identifier, sizeof identifier, "5E1A1%03d-0000-4000-8000-00000000180D", index);
        // The names go round in threes: index 3 gives 200 letters W and a 3, index 4 a Strap with
        // a line break, a tab and a terminal colour code before the 4, index 5 a plain Sensor 5.
        // The index at the end keeps them distinct.
        std::string name = index % 3 == 0   ? std::string(200, 'W') + std::to_string(index)
                           : index % 3 == 1 ? "Strap\n\t\x1b[31m" + std::to_string(index)
                                            : "Sensor " + std::to_string(index);
        radios.addHeartRateStrap(identifier, name);
    }
}

int runPreview(int argc, char** argv)
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshotsOption(QStringLiteral("screenshots"), QStringLiteral("Save screenshots."),
                                               QStringLiteral("folder"));
    const QCommandLineOption crowdOption(QStringLiteral("crowd"), QStringLiteral("Add 50 unruly sensors."));
    parser.addOption(screenshotsOption);
    parser.addOption(crowdOption);
    // `process` ends the program itself on --help or an unknown option, so nothing below runs in
    // those cases.
    parser.process(app);

    DispatchQt::QtMainLoopScheduler mainLoop;
    // The scheduler is declared before the binding, so it is destroyed after it; the binding is
    // held to the end of the function because the code below works on the main queue.
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fprintf(stderr, "cannot bind the main queue\n");
        return 1;
    }
    Foundation::UserDefaults::setStandard(Foundation::UserDefaults::makeInMemory());

    auto clock = std::make_shared<VXCommDeviceFramework::SteadyClock>();
    auto radios = VXCommDeviceFramework::SimulatedBluetooth::create(clock, {.ant = false});
    if (parser.isSet(crowdOption)) {
        addCrowd(*radios);
    }
    // The radios fill in the options before they are moved into the library; configuring them
    // after the move would reach an object the library no longer reads.
    VXCommDeviceFramework::VXCommDeviceOptions options;
    radios->configure(options);
    auto library = std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(options));
    auto manager = VexloConnDevice::DeviceManager::create(library, mainLoop, [](std::string_view) {});

    VexloContainer::ManagerContainer store("vexlo3");
    // The subscription is kept in a variable for the time of the wait; its callbacks are empty
    // because the outcome is read from `isPrepared`, and an opening that does not finish ends as a
    // timeout after 20 seconds.
    auto preparing = store.prepare(std::nullopt, true).sink([](const auto&) {}, [](const auto&) {});
    if (!waitFor([&] { return store.isPrepared(); })) {
        std::fprintf(stderr, "the store did not open\n");
        return 1;
    }
    // The session's device container and readiness light, as the program's rider container makes
    // them, and the screen as the program's sheet shows it.
    const VexloContainers::DeviceContainer devices({.deviceManager = manager,
                                                    .managerAnalyticsService = nullptr,
                                                    .backgroundContext = store.newBackgroundContext(),
                                                    .main = Dispatch::DispatchQueue::main()});
    auto semaphore = VexloDevices::SemaphoreService::create(devices.deviceManagerViewModel());
    manager->setBle(true);

    auto model =
        VexloContainers::DevicesScreenContainer::getListDevicesScreen(devices, semaphore, true, true, mainLoop);

    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloComponents::addStringTable(*engine) || !VexloDevices::addStringTable(*engine)) {
        return 1;
    }
    // `model` is a required property, so the window cannot be created without it and it has to be
    // set before the load. The engine gets a bare pointer; the local variable keeps the object
    // alive.
    engine->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    engine->loadData(R"(
import QtQuick
import QtQuick.Window
import VexloDevices
Window {
    id: window
    required property ListDevicesScreenModel model
    width: 1280; height: 800; visible: true
    title: "Vexlo devices preview"
    color: "black"
    ListDevices { id: screen; anchors.fill: parent; model: window.model; onCloseRequested: Qt.quit() }
}
)");
    if (engine->rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    // In screenshot mode this counts what went wrong: two steps not reached and one picture not
    // saved give 3.
    int result = 0;
    if (!parser.isSet(screenshotsOption)) {
        result = QGuiApplication::exec();
    } else {
        const QDir folder(parser.value(screenshotsOption));
        folder.mkpath(QStringLiteral("."));
        // Half a second of events lets the last change reach the window before it is grabbed.
        const auto shoot = [&](const char* name) {
            settle(500);
            const auto path = folder.filePath(QString::fromLatin1(name));
            const bool saved = window->grabWindow().save(path);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
            result += saved ? 0 : 1;
        };
        // A step not reached is reported and counted, but the run goes on, so one missed state
        // does not cost the later pictures.
        const auto step = [&](const char* what, const std::function<bool()>& done) {
            if (!waitFor(done)) {
                std::fprintf(stderr, "not reached: %s\n", what);
                ++result;
            }
        };
        auto& others = *model->otherDevices();
        auto& mine = *model->myDevices();
        step("the scan lists the trainer and the strap",
             [&] { return rowOf(others, Ids::fitnessMachineName) >= 0 && rowOf(others, Ids::heartRateName) >= 0; });
        if (parser.isSet(crowdOption)) {
            // At least 50, not exactly: the simulated radio's own devices are in the same list.
            step("the crowd is listed", [&] { return others.count() >= 50; });
            shoot("crowd.png");
            // The unruly names sort last.
            if (auto* column = window->findChild<QQuickItem*>(QStringLiteral("otherDevicesColumn"))) {
                // Scrolls to the end: content 3000 high in a view 600 high gives an offset of
                // 2400.
                column->setProperty("contentY", column->property("contentHeight").toReal() - column->height());
            }
            shoot("crowd-end.png");
        } else {
            shoot("scanning.png");
        }
        if (!parser.isSet(crowdOption)) {
            // Each row is looked up just before its tap, because the first tap can shift the rows
            // that follow.
            model->tapOtherDevice(rowOf(others, Ids::fitnessMachineName));
            model->tapOtherDevice(rowOf(others, Ids::heartRateName));
            // Connecting passes by itself, so there is no step to wait on: the picture comes about
            // 650 ms after the taps, 150 here and 500 in `shoot`.
            settle(150);
            shoot("connecting.png");
            step("both connected",
                 [&] { return connected(mine, Ids::fitnessMachineName) && connected(mine, Ids::heartRateName); });
            shoot("connected.png");
            // The simulated link comes back without another tap, so the two steps below wait for
            // the drop and then for the return.
            radios->dropLink(Ids::fitnessMachine);
            step("the trainer drops", [&] { return !connected(mine, Ids::fitnessMachineName); });
            shoot("dropped.png");
            step("the trainer is back", [&] { return connected(mine, Ids::fitnessMachineName); });
            shoot("reconnected.png");
            // The strap, disconnected by its row, stays remembered: it can be forgotten.
            model->tapMyDevice(rowOf(mine, Ids::heartRateName));
            step("the strap is saved", [&] { return model->canForget(); });
            shoot("strap-disconnected.png");
            model->openForgetList();
            if (auto* sheet = model->forgetList()) {
                sheet->toggle(0);
            }
            shoot("forget-list.png");
            model->closeForgetList();
            radios->setPoweredOn(false);
            step("Bluetooth off", [&] { return !model->bluetoothActive(); });
            shoot("bluetooth-off.png");
        }
    }
    // The views go before the models they read.
    engine.reset();
    model.reset();
    // The delegate is taken away before the radios stop, so that what the shutdown reports no
    // longer reaches the manager.
    library->setDelegate(nullptr);
    radios->shutdown();
    VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    return result;
}

} // namespace

// A QML warning while the preview ran fails it, its pictures saved or not.
int main(int argc, char** argv)
{
    // Created before `runPreview`, so warnings from loading the QML are counted as well.
    TestSupport::QmlWarningWatch warnings;
    return warnings.exitStatus(runPreview(argc, argv));
}
