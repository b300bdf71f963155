/*
 * Joins the platform central to the device registry: the central's reports enter through eventCb()
 * and discoveryCb() and leave as registry calls and delegate events. init() has to run before
 * power and scan reports can arrive, because it registers the stack with the adapter. Two flags
 * steer scanning: m_scanning says that a scan is wanted, and m_scanForDevices says that it lasts
 * only as long as a registered device needs it. run() compares both with the registry's present
 * need and starts or stops the scan.
 */
#include "BTLE.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "ANTManufacturer.h"
#include "BTLEServices.h"
#include "CommsLog.h"
#include "IBTLEAdapter.h"
#include "IDeviceManager.h"
#include "INativeBTLEDevice.h"
#include "IOsWrapper.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

namespace {

// Services of the profiles this library speaks; a peripheral advertising one of them is kept.
constexpr std::array kInterestingServices{SERVICE_HEART_RATE,      SERVICE_SPEED_CADENCE, SERVICE_CYCLING_POWER,
                                          SERVICE_DEZEDOZ_MACHINE, SERVICE_KINETIC,       SERVICE_VEXLO_DFU_LEGACY,
                                          SERVICE_VEXLO_DFU_SECURE};

} // namespace

BTLE::BTLE(IOsWrapper& wrapper, IDeviceManager& deviceManager)
    : m_adapter(wrapper.getBTLEAdapter()), m_deviceManager(deviceManager)
{}

BTLE::~BTLE()
{
    logDebug("BTLE::~BTLE()");
    // Stopping comes before the callback is cleared, so the adapter's stop report can still reach
    // the delegate. The registry must still be alive here, since stopScan() asks it whether a
    // device needs the scan.
    if (isScanning()) {
        stopScan();
    }
    if (m_adapter) {
        // No report may reach a stack that is going away.
        m_adapter->setEventCallback(nullptr);
    }
    m_adapter.reset();
}

void BTLE::notify(CommsProtocolEvents event) const
{
    // The pointer is loaded once, so the null test and the call use the same delegate even if
    // another thread replaces it in between.
    if (auto* delegate = m_eventDelegate.load()) {
        delegate->protocolEventCb(event, PROTOCOL_BTLE);
    }
}

bool BTLE::isAvailable() const
{
    return m_adapter && m_adapter->isEnabled();
}

void BTLE::init()
{
    if (!m_adapter) {
        notify(PROTOCOL_EVENT_DISABLED);
        return;
    }
    // Listening starts before the power check, so a change that happens between the two is
    // reported rather than lost.
    m_adapter->setEventCallback(this);
    if (isEnabled() && isAvailable()) {
        // The central may have reported its power before this stack listened; the registry must
        // still learn that the radio is usable.
        m_radioUsable.store(true);
        m_deviceManager.setProtocolStatus(PROTOCOL_BTLE, true);
        notify(PROTOCOL_EVENT_ENABLED);
    }
}

void BTLE::startScan()
{
    if (!isEnabled()) {
        return;
    }
    logDebug("BTLE::startScan()");
    // Starting again during a scan without a recorded error only repeats the event. With an error
    // recorded, the request goes to the adapter again.
    if (m_scanning.load() && m_scanErrorCode.load() == SCAN_ERROR_NONE) {
        notify(PROTOCOL_EVENT_SCAN_STARTED);
        return;
    }
    if (!m_adapter) {
        notify(PROTOCOL_EVENT_SCAN_FAILED);
        return;
    }
    // Set before the adapter is called, because its reports may arrive inside that call. It stays
    // set when the radio is off: the wish is remembered, and eventCb() calls startScan() again
    // once the adapter is back.
    m_scanning.store(true);
    m_adapter->startScan(this);
    if (isEnabled() && isAvailable()) {
        return;
    }
    logInfo("BTLE NOT available");
    m_scanErrorCode.store(SCAN_ERROR_NOT_AVAILABLE);
}

void BTLE::stopScan()
{
    logDebug("BTLE::stopScan()");
    // The request is postponed, not lost: the flag makes run() call this method again when no
    // device needs the scan any more.
    if (m_deviceManager.needBtleScanning()) {
        logInfo("Avoid BTLE::stopScan() as any device needs it");
        m_scanForDevices.store(true);
        return;
    }
    if (m_scanning.load() && m_adapter) {
        m_adapter->stopScan();
        m_scanning.store(false);
        // No event is sent here, since the adapter's BTLE_SCAN_STOPPED report becomes the finished
        // event in eventCb(). The path below has no such report to rely on and notifies by itself.
        return;
    }
    m_scanning.store(false);
    notify(PROTOCOL_EVENT_SCAN_FINISHED);
}

void BTLE::eventCb(BtleEvent event)
{
    switch (event) {
    case BTLE_ADAPTER_CONNECTED:
        // Only a radio that comes back gets fresh peripheral objects. The central's first state
        // report usually repeats what init() found: refreshing then would drop every link that
        // is coming up, and a report already queued from a dropped object would be taken for
        // the new one's.
        if (!m_radioUsable.exchange(true)) {
            m_deviceManager.setProtocolStatus(PROTOCOL_BTLE, true);
        }
        notify(PROTOCOL_EVENT_ENABLED);
        logInfo("BTLE adapter connected");
        if (m_scanning.load()) {
            startScan();
        }
        return;
    case BTLE_ADAPTER_DISCONNECTED:
        m_radioUsable.store(false);
        m_deviceManager.setProtocolStatus(PROTOCOL_BTLE, false);
        notify(PROTOCOL_EVENT_DISABLED);
        logInfo("BTLE adapter disconnected");
        // Clients are told that the scan ended, but m_scanning is left set so that the reconnect
        // case above asks for it again.
        if (m_scanning.load()) {
            notify(PROTOCOL_EVENT_SCAN_FINISHED);
        }
        return;
    case BTLE_SCAN_STARTED:
        notify(PROTOCOL_EVENT_SCAN_STARTED);
        return;
    case BTLE_SCAN_STOPPED:
        notify(PROTOCOL_EVENT_SCAN_FINISHED);
        return;
    case BTLE_SCAN_ERROR: {
        const auto code = m_adapter ? m_adapter->scanError() : SCAN_ERROR_NOT_AVAILABLE;
        // Stored before the event goes out, so a delegate that calls scanError() from its callback
        // reads this code.
        m_scanErrorCode.store(code);
        logWarning("BTLE scan error: {}", static_cast<int>(code));
        notify(PROTOCOL_EVENT_SCAN_FAILED);
        return;
    }
    default:
        logInfo("BTLE::eventCb(unhandled {})", static_cast<int>(event));
        return;
    }
}

void BTLE::run()
{
    if (!isEnabled()) {
        return;
    }
    if (m_scanForDevices.load() && !m_deviceManager.needBtleScanning()) {
        // Cleared before stopScan(), which sets it again if a device has come to need the scan in
        // the meantime.
        m_scanForDevices.store(false);
        stopScan();
        return;
    }
    // Only a scan started here is marked as serving devices. One that a client started keeps
    // running when the devices' need ends, unless the client had asked to stop it meanwhile.
    if (!m_scanning.load() && m_deviceManager.needBtleScanning()) {
        m_scanForDevices.store(true);
        startScan();
    }
}

bool BTLE::isInteresting(const std::string& name, const std::vector<std::string>& serviceUuids,
                         const std::vector<std::uint8_t>& manufacturerData)
{
    const bool knownService = std::ranges::any_of(serviceUuids, [](const std::string& uuid) {
        return std::ranges::find(kInterestingServices, BTLEServices::gattServiceType(uuid)) !=
               kInterestingServices.end();
    });
    if (knownService) {
        return true;
    }
    // The name has to be exactly "M3" and come with manufacturer data; without the data it must
    // pass the name test below like any other.
    if (!manufacturerData.empty() && name == "M3") {
        return true;
    }
    return !name.empty() && ANTManufacturer::manufacturer(name) != 0;
}

void BTLE::discoveryCb(const std::string& identifier, const std::string& name, int rssi,
                       const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                       std::unique_ptr<INativeBTLEDevice> native)
{
    if (!isEnabled() || !isInteresting(name, serviceUuids, manufacturerData)) {
        return; // the peripheral object is released here
    }
    m_deviceManager.addDevice(identifier, name, rssi, serviceUuids, manufacturerData, std::move(native));
}

std::unique_ptr<INativeBTLEDevice> BTLE::createDevice(const std::string& identifier)
{
    return m_adapter ? m_adapter->createDevice(identifier) : nullptr;
}

void BTLE::addUserPreferences(const nlohmann::json& piece)
{
    if (!isEnabled()) {
        return;
    }
    // A device that lives on advertisements is left for the scan to find, so no peripheral object
    // is made. If no device needs scanning, or a scan already runs, the code goes on and creates
    // it by identifier.
    if (piece.at("advertising").get<bool>() && m_deviceManager.needBtleScanning() && !m_scanning.load()) {
        m_scanForDevices.store(true);
        startScan();
        return;
    }
    const auto identifier = piece.at("id").get<std::string>();
    auto native = createDevice(identifier);
    if (!native) {
        logWarning("Failed to create BTLE device {} from user preferences", identifier);
        return;
    }
    logDebug("Creating device {}", identifier);
    const auto advertised = piece.at("name").get<std::string>();
    // Nothing was received over the air, so the signal strength is 0 and both lists are empty.
    // isInteresting() is not asked, as such a device could fail it.
    m_deviceManager.addDevice(identifier, advertised, 0, {}, {}, std::move(native));
}

} // namespace VXCommDeviceFramework
