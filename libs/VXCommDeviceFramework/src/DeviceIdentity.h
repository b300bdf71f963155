#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "DeviceSimulatedParam.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

/// Who a device is and what it is called: the radios it is known over and those a restored
/// record still awaits, its Bluetooth LE identifier and advertised name, maker and model (numbers
/// and texts), category, sensor location, firmware and serial texts, the display parameters of
/// its model, and the last composed name.
/// Thread contract: any thread. One lock guards the texts and sets; numbers are atomic. It calls
/// nothing outside itself, so its lock is a leaf.
class DeviceIdentity {
public:
    // ---- radios
    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    [[nodiscard]] bool knownOverAnyProtocol() const;
    void addProtocol(CommsProtocolId protocol);
    void addPendingProtocol(CommsProtocolId protocol);
    /// `protocol` reported: it is awaited no more. True when no radio is awaited any longer.
    bool settlePending(CommsProtocolId protocol);

    // ---- Bluetooth LE identifier and advertised name
    [[nodiscard]] std::string btleId() const;
    void setBtleId(std::string lowered);
    [[nodiscard]] std::string btleName() const;
    /// Keeps the first advertised name; false when it had one already or `name` is empty.
    bool setBtleName(const std::string& name);
    [[nodiscard]] bool btleNameStartsBy(const std::string& prefix) const;

    // ---- maker and model
    [[nodiscard]] int manufacturer() const { return m_manufacturer.load(); }
    /// Stores the maker's number; the previous one.
    int exchangeManufacturer(int manufacturer) { return m_manufacturer.exchange(manufacturer); }
    [[nodiscard]] int modelNumber() const { return m_modelNumber.load(); }
    void setModelNumber(int model) { m_modelNumber.store(model); }
    [[nodiscard]] std::string manufacturerName() const;
    void setManufacturerName(std::string name);
    [[nodiscard]] std::string modelName() const;
    void setModelName(std::string name);

    // ---- category and location
    [[nodiscard]] DeviceCategory storedCategory() const { return m_category.load(); }
    /// Takes `category` when none is stored, when it makes the device a trainer, or when it
    /// narrows a speed-and-cadence sensor; the category is then fixed. True when it changed.
    bool updateCategory(DeviceCategory category);
    /// Stores a category without fixing it (a trainer profile was added).
    void storeCategory(DeviceCategory category) { m_category.store(category); }
    /// The fixed category, else the one the radios suggest: `byServices` over Bluetooth LE and
    /// `byDeviceType` over ANT (a trainer by either wins).
    [[nodiscard]] DeviceCategory category(DeviceCategory byServices, DeviceCategory byDeviceType) const;
    /// The sensor location code of a power meter's pedal (7 left, 8 right); others keep it.
    void setSensorLocation(int code);
    /// The location code's name ("Left pedal"), else the code as digits.
    [[nodiscard]] static std::string locationName(int code);
    [[nodiscard]] int location() const { return m_location.load(); }

    // ---- probing texts
    /// Keeps the first firmware version; false when one was known.
    bool setFirmwareVersion(std::string version);
    /// Keeps the first serial number; false when one was known.
    bool setSerialNumber(std::string serial);
    [[nodiscard]] std::string firmwareVersion() const;
    [[nodiscard]] std::string serialNumber() const;
    [[nodiscard]] bool hasFirmwareAndSerial() const;

    // ---- display
    void setCustomParameters(const DeviceSimulatedParam& parameters);
    [[nodiscard]] DeviceSimulatedParam customParameters() const;
    /// Composes the display name for `category` (ANT network `antNetwork` names a device known
    /// only over ANT), keeps it and returns it.
    std::string composeName(DeviceCategory category, int antNetwork) const;

private:
    [[nodiscard]] std::string composeNameLocked(DeviceCategory category, int antNetwork) const;

    mutable std::mutex m_mutex;
    mutable std::string m_name;
    std::string m_btleName;
    std::string m_btleId;
    std::string m_manufacturerName;
    std::string m_modelName;
    std::string m_firmwareVersion;
    std::string m_serialNumber;
    std::set<CommsProtocolId> m_protocols;
    std::set<CommsProtocolId> m_pendingProtocols;
    DeviceSimulatedParam m_customParameters;

    std::atomic<int> m_manufacturer{0};
    std::atomic<int> m_modelNumber{0};
    std::atomic<DeviceCategory> m_category{CATEGORY_NONE};
    std::atomic<bool> m_categoryFixed{false};
    std::atomic<int> m_location{0};
};

} // namespace VXCommDeviceFramework
