#pragma once

#include <atomic>
#include <memory>

#include "IBTLE.h"
#include "IBTLEAdapter.h"
#include "SimulatedCentral.h"

namespace VXCommDeviceFramework {

/// The simulated Bluetooth LE central as the stack sees it (the stack's eventCb and discoveryCb
/// receive its reports): follows the central's power state,
/// starts and stops scans, reports every advertisement of every virtual peripheral in range as a
/// discovery with a new peripheral object, and retrieves known peripherals by identifier. Power
/// changes and discoveries are reported on the central's queue thread; scan start, error and stop
/// synchronously inside startScan / stopScan. A new adapter reports the current power state once,
/// as a platform central does after it is created.
/// Thread contract: any library thread; see IBTLEAdapter.
class SimulatedBTLEAdapter final : public IBTLEAdapter {
public:
    explicit SimulatedBTLEAdapter(std::shared_ptr<SimulatedCentral> central);
    ~SimulatedBTLEAdapter() override;
    SimulatedBTLEAdapter(const SimulatedBTLEAdapter&) = delete;
    SimulatedBTLEAdapter& operator=(const SimulatedBTLEAdapter&) = delete;

    [[nodiscard]] bool isEnabled() const override;
    void setEventCallback(IBTLE* stack) override;
    void startScan(IBTLE* stack) override;
    void stopScan() override;
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) override;
    [[nodiscard]] CommsScanErrorCodes scanError() const override;

    /// A scan was asked for and not stopped (kept while powered off).
    [[nodiscard]] bool isScanning() const { return m_scanning.load(); }
    [[nodiscard]] const std::shared_ptr<SimulatedCentral>& central() const { return m_central; }

private:
    void changePowerStatus(bool poweredOn);
    void didDiscoverPeripheral(const VirtualPeripheral::Advertisement& advertisement,
                               std::unique_ptr<INativeBTLEDevice> native);
    void report(BtleEvent event);

    std::shared_ptr<SimulatedCentral> m_central;
    std::atomic<IBTLE*> m_eventCallback{nullptr};
    std::atomic<IBTLE*> m_scanCallback{nullptr};
    std::atomic<bool> m_scanning{false};
    std::shared_ptr<SimulatedCentral::ScannerLink> m_link; // last: reports start once it exists
};

} // namespace VXCommDeviceFramework
