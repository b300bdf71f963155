#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BTLEServices.h"
#include "BtleProfileId.h"
#include "BtleWriteQueue.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IBTLEProfile;
class IDevProfileControllable;
class INativeBTLEDevice;
class IVexloTrainer;

/// One discovered characteristic of a service.
struct BTLECharacteristic {
    BTLECharacteristicUUID type = CHAR_UNKNOWN;
    std::uint8_t properties = 0;
    bool controllableWrite = false; ///< its profile steers the device and it is writable
};

/// The services, characteristics and Bluetooth LE profiles of one connection. A reconnection
/// replaces the whole set; work queued for the old set holds it weakly and finds it gone, so it
/// can never reach a destroyed profile. Guarded by the lock of its `BtleLink`.
struct BtleProfileSet {
    std::map<BTLEServiceUUID, std::vector<BTLECharacteristic>> services;
    std::map<BtleProfileId, std::unique_ptr<IBTLEProfile>> profiles; ///< null entries: no profile
    std::map<BtleProfileId, IDevProfileControllable*> controllables; ///< into `profiles`
};

/// The Bluetooth LE side of a device: the platform's peripheral object, the services,
/// characteristics and profiles of the current connection, and the paced writes.
/// Thread contract: any thread. One lock guards the object pointer and the profile set; neither
/// the native object nor a profile is ever called under it (the native layer reports back into
/// the record under its own delivery lock), so it is a leaf. Callers copy what they need, then
/// call.
class BtleLink {
public:
    using ProfileMaker = std::function<std::unique_ptr<IBTLEProfile>(BtleProfileId)>;
    using Controllables = std::vector<std::pair<BtleProfileId, IDevProfileControllable*>>;

    // ---- the native peripheral object
    [[nodiscard]] std::shared_ptr<INativeBTLEDevice> native() const;
    /// Installs `native` in place of the held object; the previous one (for the caller to let go
    /// with no lock held).
    std::shared_ptr<INativeBTLEDevice> exchangeNative(std::shared_ptr<INativeBTLEDevice> native);
    /// Installs `fresh` when no object is held; the object held afterwards.
    std::shared_ptr<INativeBTLEDevice> adopt(std::shared_ptr<INativeBTLEDevice> fresh);

    // ---- services and profiles
    /// The current set; holding it keeps its profiles alive.
    [[nodiscard]] std::shared_ptr<BtleProfileSet> currentSet() const;
    /// A new, empty set starts; the old one goes with its last holder.
    void clearServices();
    /// True when the service is new.
    bool addService(BTLEServiceUUID service);
    /// Whether services were added since the last call.
    bool takeServicesChanged();
    /// Records a characteristic (its service too), making the profile of its kind with `make`
    /// when the kind has none; false when it was known already.
    bool addCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, std::uint8_t properties,
                           const ProfileMaker& make);
    [[nodiscard]] bool hasService(BTLEServiceUUID service) const;
    [[nodiscard]] bool hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    [[nodiscard]] bool characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    /// Discovered services as UUID texts, ascending by type.
    [[nodiscard]] std::vector<std::string> services() const;
    /// Service, characteristic and properties of every discovered characteristic.
    [[nodiscard]] std::vector<std::tuple<std::string, std::string, std::uint8_t>> characteristics() const;
    [[nodiscard]] DeviceCategory categoryByServices() const;
    [[nodiscard]] int manufacturerByServices() const;

    // ---- profiles of a set (valid while the caller holds the set)
    [[nodiscard]] Controllables controllables(const BtleProfileSet& set) const;
    [[nodiscard]] IDevProfileControllable* controllable(const BtleProfileSet& set, BtleProfileId kind) const;
    [[nodiscard]] IBTLEProfile* findProfile(const BtleProfileSet& set, BTLEServiceUUID service,
                                            BTLECharacteristicUUID characteristic) const;
    [[nodiscard]] bool hasControllables() const;
    [[nodiscard]] bool hasControllable(BtleProfileId kind) const;
    /// The maker's private commands of a trainer reached over Bluetooth LE, kept alive by the
    /// handle; null when none.
    [[nodiscard]] std::shared_ptr<IVexloTrainer> vexloTrainer() const;

    // ---- paced writes
    [[nodiscard]] BtleWriteQueue& writes() { return m_writes; }
    [[nodiscard]] const BtleWriteQueue& writes() const { return m_writes; }
    /// Claims the one pending pacing check; false when one is pending already.
    bool claimTxCheck() { return !m_txCheckScheduled.exchange(true); }
    void releaseTxCheck() { m_txCheckScheduled.store(false); }
    void countFailedWrite() { ++m_failedWrites; }
    [[nodiscard]] int failedWrites() const { return m_failedWrites.load(); }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<INativeBTLEDevice> m_native;
    std::shared_ptr<BtleProfileSet> m_set = std::make_shared<BtleProfileSet>();
    bool m_servicesChanged = false;

    BtleWriteQueue m_writes;
    std::atomic<bool> m_txCheckScheduled{false};
    std::atomic<int> m_failedWrites{0};
};

} // namespace VXCommDeviceFramework
