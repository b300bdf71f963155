/*
 * Takes the devices screen through scanning, connecting, a lost link and its return, one step at a
 * time from a repeating timer. Clicks go to the window, while the loss and return of the link are
 * staged on the simulated radios; what is connected is read from the device manager, not from the
 * screen. advance() acts once settledFor() says a state has held long enough, and picture() saves
 * the stage. The walk ends by quitting the program, on success or after a step has waited too
 * long.
 */
#include "ScriptedDevicesWalk.h"

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "ScriptedInput.h"
#include "VXCommDeviceFramework/SimulatedBluetooth.h"
#include "VXCommDeviceFramework/SimulatedPeripheralIds.h"
#include "VexloConnDevice/DeviceManager.h"

namespace VexloShell {

namespace {

using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;
using Behaviour = VXCommDeviceFramework::SimulatedBluetooth::ConnectBehaviour;

constexpr qint64 stepLimit = 60'000;
/// Time a state must hold on screen before its picture is taken.
constexpr qint64 settle = 1500;

} // namespace

ScriptedDevicesWalk::ScriptedDevicesWalk(QQuickWindow& window,
                                         std::shared_ptr<VXCommDeviceFramework::SimulatedBluetooth> radios,
                                         std::shared_ptr<VexloConnDevice::DeviceManager> manager, QString folder,
                                         QObject* parent)
    : QObject(parent), m_window(&window), m_radios(std::move(radios)), m_manager(std::move(manager)),
      m_folder(std::move(folder))
{
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &ScriptedDevicesWalk::advance);
}

bool ScriptedDevicesWalk::requested()
{
    // Both variables have to be non-empty; one set to nothing counts as unset.
    return !qEnvironmentVariable("VEXLO_DEVICES_WALK").isEmpty() &&
           !qEnvironmentVariable("VEXLO_SCREENSHOTS").isEmpty();
}

void ScriptedDevicesWalk::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_stepTime.start();
    m_poll.start();
}

// forEach() cannot be stopped early, so the lambda keeps the first match and ignores later rows
// with the same title.
QQuickItem* ScriptedDevicesWalk::row(const QString& name) const
{
    QQuickItem* found = nullptr;
    if (m_window) {
        ScriptedInput::forEach(*m_window, QStringLiteral("deviceRow"), [&found, &name](QQuickItem& item) {
            if (found == nullptr && item.property("title").toString() == name) {
                found = &item;
            }
        });
    }
    return found;
}

// Asks the manager for the state at this moment. A name the manager does not list gives false, the
// same as a device in another state.
bool ScriptedDevicesWalk::connected(const std::string& name) const
{
    for (const auto& device : m_manager->devices().get()) {
        if (device->name() == name && device->state().get() == VexloConnDevice::DeviceConnectionState::connected) {
            return true;
        }
    }
    return false;
}

bool ScriptedDevicesWalk::reconnecting(const std::string& name) const
{
    for (const auto& device : m_manager->devices().get()) {
        if (device->name() == name && device->state().get() == VexloConnDevice::DeviceConnectionState::reconnecting) {
            return true;
        }
    }
    return false;
}

// Called on each tick of a waiting step; one tick with `ready` false starts the wait over. If it
// holds from 0 to 900 ms, fails at 1000 and holds again from 1100, the answer turns true at 2600
// ms at the earliest.
bool ScriptedDevicesWalk::settledFor(bool ready)
{
    if (!ready) {
        m_readySince.invalidate();
        return false;
    }
    if (!m_readySince.isValid()) {
        m_readySince.start();
    }
    return m_readySince.elapsed() >= settle;
}

void ScriptedDevicesWalk::picture(const QString& stage)
{
    // The next stage has to settle in its own time; a clock left running from this one would let
    // it pass at its first ready tick.
    m_readySince.invalidate();
    const QString file = m_folder.filePath(stage + QStringLiteral(".png"));
    const bool saved = m_window->grabWindow().save(file);
    std::printf("stage %s %s\n", qPrintable(stage), saved ? qPrintable(file) : "(no picture)");
    std::fflush(stdout);
}

void ScriptedDevicesWalk::advance()
{
    if (!m_window) {
        m_poll.stop();
        return;
    }
    const QString trainer = QString::fromUtf8(Ids::fitnessMachineName);
    const QString strap = QString::fromUtf8(Ids::heartRateName);
    const Step before = m_step;
    switch (m_step) {
    case Step::openDevices:
        if (auto* rowButton = ScriptedInput::find(*m_window, QStringLiteral("sidebarRow_devices"))) {
            ScriptedInput::click(*m_window, *rowButton);
            m_step = Step::scanning;
        }
        break;
    case Step::scanning:
        if (settledFor(row(trainer) != nullptr && row(strap) != nullptr)) {
            picture(QStringLiteral("devicesScanning"));
            m_step = Step::connect;
        }
        break;
    // Neither row is clicked until both are found in the same tick, so waiting for one cannot
    // click the other twice.
    case Step::connect:
        // A tap on each row, as the rider connects them.
        if (auto* trainerRow = row(trainer), *strapRow = row(strap); trainerRow != nullptr && strapRow != nullptr) {
            ScriptedInput::click(*m_window, *trainerRow);
            ScriptedInput::click(*m_window, *strapRow);
            m_step = Step::connected;
        }
        break;
    case Step::connected:
        if (settledFor(connected(Ids::fitnessMachineName) && connected(Ids::heartRateName))) {
            picture(QStringLiteral("devicesConnected"));
            // The trainer drops out and does not answer for now: the manager keeps trying.
            m_radios->setConnectBehaviour(Ids::fitnessMachine, Behaviour::ignore);
            // The radio is told to ignore connects before the link drops; the other way round, a
            // quick reconnect could succeed before the dropped state is pictured.
            m_radios->dropLink(Ids::fitnessMachine);
            m_step = Step::dropped;
        }
        break;
    case Step::dropped:
        if (settledFor(reconnecting(Ids::fitnessMachineName))) {
            picture(QStringLiteral("devicesDropped"));
            // Nothing here asks for a new connection: the walk relies on the manager's own further
            // attempts.
            m_radios->setConnectBehaviour(Ids::fitnessMachine, Behaviour::accept);
            m_step = Step::reconnected;
        }
        break;
    case Step::reconnected:
        if (settledFor(connected(Ids::fitnessMachineName) && connected(Ids::heartRateName))) {
            picture(QStringLiteral("devicesReconnected"));
            m_step = Step::done;
        }
        break;
    case Step::done:
        break;
    }
    if (m_step == Step::done) {
        m_poll.stop();
        std::printf("devices walk: done\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    } else if (m_step != before) {
        // A changed step gets a fresh 60 s; an unchanged one is measured from the last change.
        m_stepTime.restart();
    } else if (m_stepTime.elapsed() > stepLimit) {
        std::fprintf(stderr, "devices walk: step %d could not be taken\n", static_cast<int>(m_step));
        m_poll.stop();
        QCoreApplication::quit();
    }
}

} // namespace VexloShell
