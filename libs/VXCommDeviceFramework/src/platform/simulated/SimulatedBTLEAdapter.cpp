/*
 * Connects a BTLE stack to the shared simulated central. The constructor registers two callbacks
 * with the central. Power changes pass through report to the event callback, and advertisements go
 * with their new peripheral object to the scan callback. Both callbacks are raw atomic pointers,
 * since the stack sets them on its own threads while the central reads them on its queue thread.
 * The other calls forward to the central, with m_link naming this scanner.
 */
#include "SimulatedBTLEAdapter.h"

#include <utility>

#include "CommsLog.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework {

SimulatedBTLEAdapter::SimulatedBTLEAdapter(std::shared_ptr<SimulatedCentral> central) : m_central(std::move(central))
{
    m_link = m_central->addScanner(
        [this](bool poweredOn) { changePowerStatus(poweredOn); },
        [this](const VirtualPeripheral::Advertisement& advertisement, std::unique_ptr<INativeBTLEDevice> native) {
            didDiscoverPeripheral(advertisement, std::move(native));
        });
}

SimulatedBTLEAdapter::~SimulatedBTLEAdapter()
{
    // Waits for a report running on another thread and blocks later ones, so the callbacks holding
    // this are not called afterwards.
    m_central->removeScanner(m_link);
}

bool SimulatedBTLEAdapter::isEnabled() const
{
    return m_central->isPoweredOn();
}

void SimulatedBTLEAdapter::setEventCallback(IBTLE* stack)
{
    m_eventCallback.store(stack);
}

void SimulatedBTLEAdapter::startScan(IBTLE* stack)
{
    logDebug("SimulatedBTLEAdapter::startScan()");
    // Stored before scanning starts, because the first discovery can arrive on the queue thread
    // before startScanning returns.
    m_scanCallback.store(stack);
    m_scanning.store(true);
    if (m_central->startScanning(m_link)) {
        report(BTLE_SCAN_STARTED);
    } else {
        logDebug("Can't start BTLE scanning while not in powered on");
        report(BTLE_SCAN_ERROR);
    }
}

void SimulatedBTLEAdapter::stopScan()
{
    logDebug("SimulatedBTLEAdapter::stopScan()");
    m_scanning.store(false);
    m_central->stopScanning(m_link);
    report(BTLE_SCAN_STOPPED);
}

std::unique_ptr<INativeBTLEDevice> SimulatedBTLEAdapter::createDevice(const std::string& identifier)
{
    // Null when the central has no peripheral with this identifier.
    return m_central->makeNative(identifier);
}

CommsScanErrorCodes SimulatedBTLEAdapter::scanError() const
{
    return m_central->isPoweredOn() ? SCAN_ERROR_NONE : SCAN_ERROR_NOT_AVAILABLE;
}

void SimulatedBTLEAdapter::changePowerStatus(bool poweredOn)
{
    logDebug("BTLE powered on? {}", poweredOn);
    report(poweredOn ? BTLE_ADAPTER_CONNECTED : BTLE_ADAPTER_DISCONNECTED);
}

void SimulatedBTLEAdapter::didDiscoverPeripheral(const VirtualPeripheral::Advertisement& advertisement,
                                                 std::unique_ptr<INativeBTLEDevice> native)
{
    // Loaded once, so the check and the call use the same pointer.
    IBTLE* stack = m_scanCallback.load();
    if (stack == nullptr) {
        return; // the object is released here
    }
    stack->discoveryCb(advertisement.identifier, advertisement.name, advertisement.rssi, advertisement.serviceUuids,
                       advertisement.manufacturerData, std::move(native));
}

void SimulatedBTLEAdapter::report(BtleEvent event)
{
    // A report made while no stack listens is dropped; the state stays readable.
    if (IBTLE* stack = m_eventCallback.load(); stack != nullptr) {
        stack->eventCb(event);
    }
}

} // namespace VXCommDeviceFramework
