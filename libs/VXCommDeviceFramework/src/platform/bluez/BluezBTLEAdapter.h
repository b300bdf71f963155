#pragma once

#include <atomic>
#include <memory>

#include "BluezCentral.h"
#include "IBTLE.h"
#include "IBTLEAdapter.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// The BlueZ central as the stack sees it: follows the first adapter's power (adapters may come
/// and go), runs low-energy discovery that reports every advertisement, turns BlueZ's device
/// objects into discovery reports with a new peripheral object each, and retrieves known devices
/// by address. Power changes and discoveries are reported on the bus thread; scan start, error
/// and stop synchronously inside startScan / stopScan (a discovery BlueZ refuses later is reported
/// as a scan error from the bus thread). A new adapter reports the power state once BlueZ has
/// listed its objects.
/// Thread contract: any library thread; see IBTLEAdapter.
class BluezBTLEAdapter final : public IBTLEAdapter {
public:
    explicit BluezBTLEAdapter(std::shared_ptr<BluezCentral> central);
    ~BluezBTLEAdapter() override;
    BluezBTLEAdapter(const BluezBTLEAdapter&) = delete;
    BluezBTLEAdapter& operator=(const BluezBTLEAdapter&) = delete;

    [[nodiscard]] bool isEnabled() const override;
    void setEventCallback(IBTLE* stack) override;
    void startScan(IBTLE* stack) override;
    void stopScan() override;
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) override;
    [[nodiscard]] CommsScanErrorCodes scanError() const override;

    [[nodiscard]] bool isScanning() const { return m_scanning.load(); }
    [[nodiscard]] const std::shared_ptr<BluezCentral>& central() const { return m_central; }

private:
    void report(BtleEvent event);

    std::shared_ptr<BluezCentral> m_central;
    std::atomic<IBTLE*> m_eventCallback{nullptr};
    std::atomic<IBTLE*> m_scanCallback{nullptr};
    std::atomic<bool> m_scanning{false};
};

/// A BlueZ adapter on the system bus, or null when the bus cannot be reached.
[[nodiscard]] std::unique_ptr<IBTLEAdapter> makeBluezBTLEAdapter(std::shared_ptr<Clock> clock);

/// Whether BlueZ on the system bus lists at least one adapter; answers within a short bound.
[[nodiscard]] bool bluezHasAdapter();

} // namespace VXCommDeviceFramework
