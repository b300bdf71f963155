#pragma once

#include <memory>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickItem;
class QQuickWindow;

namespace VXCommDeviceFramework {
class SimulatedBluetooth;
}
namespace VexloConnDevice {
class DeviceManager;
}

namespace VexloShell {

/// For scripted walks: the devices screen over the simulated radios, as a rider uses it. From
/// the main bar it clicks the devices row, waits for the scan to list the trainer and the strap
/// ("devicesScanning"), clicks both rows and waits for them to connect ("devicesConnected"),
/// drops the trainer's link with the trainer not answering ("devicesDropped", the manager keeps
/// it reconnecting), lets it answer again until it is back ("devicesReconnected"), then quits.
/// Each stage's picture is saved in the folder and its line printed ("stage <name> <file>").
/// The program makes one when VEXLO_DEVICES_WALK is set beside VEXLO_SCREENSHOTS, over radios
/// of its own. A step not taken within 60 s is reported on standard error and the program quits.
/// Thread contract: main thread only.
class ScriptedDevicesWalk : public QObject {
public:
    ScriptedDevicesWalk(QQuickWindow& window, std::shared_ptr<VXCommDeviceFramework::SimulatedBluetooth> radios,
                        std::shared_ptr<VexloConnDevice::DeviceManager> manager, QString folder,
                        QObject* parent = nullptr);

    /// Whether the program was asked for the walk.
    [[nodiscard]] static bool requested();

    /// Takes the steps, one each time the screen allows it; a second call does nothing.
    void start();

private:
    enum class Step { openDevices, scanning, connect, connected, dropped, reconnected, done };

    void advance();
    /// The visible row of the device of that name, if any.
    [[nodiscard]] QQuickItem* row(const QString& name) const;
    [[nodiscard]] bool connected(const std::string& name) const;
    [[nodiscard]] bool reconnecting(const std::string& name) const;
    /// True once `ready` has held for the settle time (transitions and animations end).
    [[nodiscard]] bool settledFor(bool ready);
    void picture(const QString& stage);

    QPointer<QQuickWindow> m_window;
    std::shared_ptr<VXCommDeviceFramework::SimulatedBluetooth> m_radios;
    std::shared_ptr<VexloConnDevice::DeviceManager> m_manager;
    QDir m_folder;
    Step m_step = Step::openDevices;
    bool m_started = false;
    QTimer m_poll;
    QElapsedTimer m_stepTime;
    QElapsedTimer m_readySince;
};

} // namespace VexloShell
