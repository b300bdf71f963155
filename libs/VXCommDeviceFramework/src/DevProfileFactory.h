#pragma once

#include <set>

#include "BTLEServices.h"
#include "ProfileFactory.h"

namespace VXCommDeviceFramework {

/// The profile classes the library knows; what the factory tables map to.
enum class ProfileClass {
    None,
    BTLEGeneric,
    HeartRate,
    SpeedCadence,
    Speed,
    Cadence,
    Powermeter,
    DezedozMachine,
    ANTPlusTrainer,
    VexloPrivateTrainer,
    VexloCorsaTrainer,
    EliteTrainer,
    SarisTrainer,
    TacxTrainer,
    Technogym,
    WahooTrainer,
    WahooBike,
    KineticTrainer,
    VexloMaintenance,
    WattbikeTrainer,
    StagesTrainer,
    KeiserM3i,
};

/// Decides which profile class speaks to a device: by ANT device type (and manufacturer for FE-C
/// trainers) or by Bluetooth LE (service, characteristic) pair, and builds it from one explicit
/// list. Also holds the ANT device types the library accepts at all. No state; any thread.
class DevProfileFactory final : public ProfileFactory {
public:
    /// The ANT table: 0x0B, 0x11 (by manufacturer), 0x13, 0x28, 0x70, 0x78, 0x79, 0x7A, 0x7B, 0x98.
    [[nodiscard]] static ProfileClass antProfileClass(int deviceType, int manufacturer);
    /// The Bluetooth LE table (None for kind 0 and unknown kinds).
    [[nodiscard]] static ProfileClass btleProfileClass(BtleProfileId kind);
    [[nodiscard]] static BtleProfileId getBTLEProfileId(BTLEServiceUUID service, BTLECharacteristicUUID characteristic);
    [[nodiscard]] static bool isDeviceTypeValid(int deviceType);
    [[nodiscard]] static const std::set<int>& validDeviceTypes();
    /// The library's own factory.
    [[nodiscard]] static const DevProfileFactory& standard();

    /// Warns "Unhandled device type" and answers null for a type outside the table.
    [[nodiscard]] std::unique_ptr<IANTProfile> createAntProfile(int deviceType, ANTDevice* facade,
                                                                int manufacturer) const override;
    [[nodiscard]] std::unique_ptr<IBTLEProfile> createBtleProfile(BtleProfileId kind, ANTDevice* facade) const override;

    /// Builds one class (null while the class is not part of the library yet).
    [[nodiscard]] static std::unique_ptr<IANTProfile> makeAntProfile(ProfileClass profile, ANTDevice* facade);
    [[nodiscard]] static std::unique_ptr<IBTLEProfile> makeBtleProfile(ProfileClass profile, ANTDevice* facade);
};

} // namespace VXCommDeviceFramework
