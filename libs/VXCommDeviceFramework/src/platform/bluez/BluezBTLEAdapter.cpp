/*
 * Passes scan requests from the Bluetooth LE stack to the BlueZ central and carries its power
 * changes, discoveries and scan failures back. The stack is held in two pointers: events need
 * setEventCallback(), while discoveries go to the stack given to startScan().
 */
#include "BluezBTLEAdapter.h"

#include <chrono>
#include <map>
#include <utility>

#include <sdbus-c++/sdbus-c++.h>

#include "CommsLog.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework {

BluezBTLEAdapter::BluezBTLEAdapter(std::shared_ptr<BluezCentral> central) : m_central(std::move(central))
{
    // The three callbacks capture `this`, so the link may not stay with the central longer than
    // this object lives.
    auto link = std::make_shared<BluezCentral::ScannerLink>();
    link->power = [this](bool poweredOn) { report(poweredOn ? BTLE_ADAPTER_CONNECTED : BTLE_ADAPTER_DISCONNECTED); };
    link->discovery = [this](const BluezCentral::Advertisement& advertisement,
                             std::unique_ptr<INativeBTLEDevice> native) {
        IBTLE* stack = m_scanCallback.load();
        // A discovery can still arrive after stopScan() or before the first startScan(); it is
        // then dropped.
        if (stack == nullptr || !m_scanning.load()) {
            return; // the object is released here
        }
        stack->discoveryCb(advertisement.identifier, advertisement.name, advertisement.rssi, advertisement.serviceUuids,
                           advertisement.manufacturerData, std::move(native));
    };
    link->scanFailed = [this] { report(BTLE_SCAN_ERROR); };
    m_central->setScanner(std::move(link));
}

BluezBTLEAdapter::~BluezBTLEAdapter()
{
    // The link goes first, so the central has no way back into an object being destroyed. The
    // central is shared and may live on.
    m_central->removeScanner();
    if (m_scanning.load()) {
        m_central->stopScanning();
    }
}

bool BluezBTLEAdapter::isEnabled() const
{
    return m_central->isPoweredOn();
}

void BluezBTLEAdapter::setEventCallback(IBTLE* stack)
{
    m_eventCallback.store(stack);
}

void BluezBTLEAdapter::startScan(IBTLE* stack)
{
    logDebug("BluezBTLEAdapter::startScan()");
    // The stack and the flag are stored before the central starts, because a discovery may come in
    // on the bus thread before startScanning() returns.
    m_scanCallback.store(stack);
    m_scanning.store(true);
    if (m_central->startScanning()) {
        report(BTLE_SCAN_STARTED);
    } else {
        logDebug("Can't start BTLE scanning while not in powered on");
        // m_scanning stays set after a refused start, so discoveries that come later are passed
        // on, and the destructor still stops the central.
        report(BTLE_SCAN_ERROR);
    }
}

void BluezBTLEAdapter::stopScan()
{
    logDebug("BluezBTLEAdapter::stopScan()");
    // Cleared first, so discoveries that arrive while the central is stopping are no longer
    // forwarded.
    m_scanning.store(false);
    m_central->stopScanning();
    report(BTLE_SCAN_STOPPED);
}

std::unique_ptr<INativeBTLEDevice> BluezBTLEAdapter::createDevice(const std::string& identifier)
{
    return m_central->makeNative(identifier);
}

CommsScanErrorCodes BluezBTLEAdapter::scanError() const
{
    // Worked out from the power state at the time of the call; no earlier failure is remembered.
    return m_central->isPoweredOn() ? SCAN_ERROR_NONE : SCAN_ERROR_NOT_AVAILABLE;
}

void BluezBTLEAdapter::report(BtleEvent event)
{
    // A report made while no stack listens is dropped; the state stays readable.
    if (IBTLE* stack = m_eventCallback.load(); stack != nullptr) {
        stack->eventCb(event);
    }
}

std::unique_ptr<IBTLEAdapter> makeBluezBTLEAdapter(std::shared_ptr<Clock> clock)
{
    auto central = BluezCentral::create(std::move(clock));
    // The null result reaches the stack as "no central", and its init() then reports the protocol
    // as disabled.
    if (!central) {
        return nullptr;
    }
    return std::make_unique<BluezBTLEAdapter>(std::move(central));
}

bool bluezHasAdapter()
{
    // Opening the bus can throw as well as the call, so both are inside: no bus, no BlueZ service
    // and a timeout all end in false. The connection belongs to this function and closes on
    // return.
    try {
        auto connection = sdbus::createSystemBusConnection();
        auto proxy = sdbus::createProxy(*connection, "org.bluez", "/");
        std::map<sdbus::ObjectPath, std::map<std::string, std::map<std::string, sdbus::Variant>>> objects;
        // Short: this runs while a protocol is being added; an answer that slow means no BlueZ.
        proxy->callMethod("GetManagedObjects")
            .onInterface("org.freedesktop.DBus.ObjectManager")
            .withTimeout(std::chrono::milliseconds{500})
            .storeResultsTo(objects);
        for (const auto& [path, interfaces] : objects) {
            if (interfaces.contains("org.bluez.Adapter1")) {
                return true;
            }
        }
    } catch (const sdbus::Error& error) {
        logDebug("No BlueZ adapter ({})", error.getMessage());
    }
    return false;
}

} // namespace VXCommDeviceFramework
