/*
 * Chooses and builds the profile object that handles a device's data, in two steps: tables turn
 * identifiers into a ProfileClass, then a make function turns that class into an object. On the
 * ANT side the device type and manufacturer lead straight to a class. On the Bluetooth LE side a
 * service and characteristic first give a BtleProfileId, which the caller passes to
 * createBtleProfile to be mapped and built. A null result means that no profile exists for the
 * input, so callers have to check for it. Supporting a new class usually means touching both a
 * table and a make function.
 */
#include "DevProfileFactory.h"

#include "BTLEGeneric.h"
#include "CommsLog.h"
#include "profiles/ANTPlusTrainer.h"
#include "profiles/Cadence.h"
#include "profiles/DezedozMachine.h"
#include "profiles/EliteTrainer.h"
#include "profiles/HeartRate.h"
#include "profiles/KeiserM3i.h"
#include "profiles/KineticTrainer.h"
#include "profiles/Powermeter.h"
#include "profiles/SarisTrainer.h"
#include "profiles/Speed.h"
#include "profiles/SpeedCadence.h"
#include "profiles/StagesTrainer.h"
#include "profiles/TacxTrainer.h"
#include "profiles/Technogym.h"
#include "profiles/VexloCorsaTrainer.h"
#include "profiles/VexloMaintenance.h"
#include "profiles/VexloPrivateTrainer.h"
#include "profiles/WahooBike.h"
#include "profiles/WahooTrainer.h"
#include "profiles/WattbikeTrainer.h"

namespace VXCommDeviceFramework {

// The manufacturer counts only for type 0x11; the other types ignore it. For example (0x11, 89)
// gives TacxTrainer, while (0x0B, 89) gives Powermeter. The cases must match the set in
// validDeviceTypes, because that set decides which types pass isDeviceTypeValid.
ProfileClass DevProfileFactory::antProfileClass(int deviceType, int manufacturer)
{
    switch (deviceType) {
    case 0x0B:
        return ProfileClass::Powermeter;
    case 0x11:
        switch (manufacturer) {
        case 32:
            return ProfileClass::WahooTrainer;
        // These labels must all have different values: giving kMakerManufacturer a value already
        // listed in this switch would stop the build with a duplicate case.
        case kMakerManufacturer:
        case 130:
            return ProfileClass::VexloPrivateTrainer;
        case 86:
            return ProfileClass::EliteTrainer;
        case 89:
            return ProfileClass::TacxTrainer;
        // A trainer from a manufacturer not listed above still gets a working class, the general
        // one, so an unknown manufacturer is not an error for type 0x11.
        default:
            return ProfileClass::ANTPlusTrainer;
        }
    // Leads to the same class as type 0x11 with manufacturer 86. Device::initAntDevice adds this
    // type for network 3 and records manufacturer 86 with it.
    case 0x13:
        return ProfileClass::EliteTrainer;
    case 0x28:
        return ProfileClass::VexloCorsaTrainer;
    case 0x70:
        return ProfileClass::VexloPrivateTrainer;
    case 0x78:
        return ProfileClass::HeartRate;
    case 0x79:
        return ProfileClass::SpeedCadence;
    case 0x7A:
        return ProfileClass::Cadence;
    case 0x7B:
        return ProfileClass::Speed;
    case 0x98:
        return ProfileClass::SarisTrainer;
    default:
        return ProfileClass::None;
    }
}

// Speed, Cadence, ANTPlusTrainer and VexloCorsaTrainer do not appear as results here; they are
// reached through the ANT table only. A kind without a case gives None, which makeBtleProfile
// turns into null.
ProfileClass DevProfileFactory::btleProfileClass(BtleProfileId kind)
{
    switch (kind) {
    case BTLE_PROFILE_GENERIC:
        return ProfileClass::BTLEGeneric;
    case BTLE_PROFILE_HEART_RATE:
        return ProfileClass::HeartRate;
    case BTLE_PROFILE_SPEED_CADENCE:
        return ProfileClass::SpeedCadence;
    case BTLE_PROFILE_POWERMETER:
        return ProfileClass::Powermeter;
    case BTLE_PROFILE_DEZEDOZ_MACHINE:
        return ProfileClass::DezedozMachine;
    case BTLE_PROFILE_VEXLO:
        return ProfileClass::VexloPrivateTrainer;
    case BTLE_PROFILE_ELITE:
        return ProfileClass::EliteTrainer;
    case BTLE_PROFILE_SARIS:
        return ProfileClass::SarisTrainer;
    case BTLE_PROFILE_TACX:
        return ProfileClass::TacxTrainer;
    case BTLE_PROFILE_TECHNOGYM:
        return ProfileClass::Technogym;
    case BTLE_PROFILE_WAHOO:
        return ProfileClass::WahooTrainer;
    case BTLE_PROFILE_WAHOO_BIKE:
        return ProfileClass::WahooBike;
    case BTLE_PROFILE_KINETIC:
        return ProfileClass::KineticTrainer;
    case BTLE_PROFILE_VEXLO_MAINTENANCE:
        return ProfileClass::VexloMaintenance;
    case BTLE_PROFILE_WATTBIKE:
        return ProfileClass::WattbikeTrainer;
    case BTLE_PROFILE_STAGES:
        return ProfileClass::StagesTrainer;
    case BTLE_PROFILE_KEISER:
        return ProfileClass::KeiserM3i;
    default:
        return ProfileClass::None;
    }
}

// Works on the pair, not on the service alone, so characteristics of one service can go to
// different profiles. A service without a case gives BTLE_PROFILE_NONE.
BtleProfileId DevProfileFactory::getBTLEProfileId(BTLEServiceUUID service, BTLECharacteristicUUID characteristic)
{
    // Has to come before the switch, since this characteristic goes to the generic profile
    // whatever service holds it. With SERVICE_CYCLING_POWER, for instance, the switch would
    // otherwise answer BTLE_PROFILE_POWERMETER.
    if (characteristic == CHAR_SENSOR_LOCATION) {
        return BTLE_PROFILE_GENERIC;
    }
    switch (service) {
    case SERVICE_GENERIC_ACCESS:
    case SERVICE_GENERIC_ATTRIBUTE:
    case SERVICE_DEVICE_INFORMATION:
    case SERVICE_BATTERY:
        return BTLE_PROFILE_GENERIC;
    case SERVICE_HEART_RATE:
        return BTLE_PROFILE_HEART_RATE;
    case SERVICE_SPEED_CADENCE:
        return BTLE_PROFILE_SPEED_CADENCE;
    case SERVICE_CYCLING_POWER:
        // The one service whose result depends on the characteristic: CHAR_SARIS_POWER selects the
        // Saris profile, and the remaining ones the power meter. A device can therefore need two
        // profiles for this single service.
        return characteristic == CHAR_SARIS_POWER ? BTLE_PROFILE_SARIS : BTLE_PROFILE_POWERMETER;
    case SERVICE_DEZEDOZ_MACHINE:
        return BTLE_PROFILE_DEZEDOZ_MACHINE;
    case SERVICE_VEXLO:
        return BTLE_PROFILE_VEXLO;
    case SERVICE_ELITE:
        return BTLE_PROFILE_ELITE;
    case SERVICE_SARIS:
        return BTLE_PROFILE_SARIS;
    case SERVICE_TACX:
        return BTLE_PROFILE_TACX;
    case SERVICE_TECHNOGYM:
        return BTLE_PROFILE_TECHNOGYM;
    case SERVICE_WAHOO:
        return BTLE_PROFILE_WAHOO;
    case SERVICE_WAHOO_KICKR_BIKE:
        return BTLE_PROFILE_WAHOO_BIKE;
    case SERVICE_KINETIC:
        return BTLE_PROFILE_KINETIC;
    case SERVICE_VEXLO_MAINTENANCE:
        return BTLE_PROFILE_VEXLO_MAINTENANCE;
    case SERVICE_WATTBIKE:
        return BTLE_PROFILE_WATTBIKE;
    // Both services share one kind, so the kind alone does not tell which of the two the data came
    // from.
    case SERVICE_STAGES_CONFIG:
    case SERVICE_STAGES_INPUT_DATA:
        return BTLE_PROFILE_STAGES;
    case SERVICE_KEISER_VIRTUAL:
        return BTLE_PROFILE_KEISER;
    default:
        return BTLE_PROFILE_NONE;
    }
}

// Holds the same ten types as the cases of antProfileClass. A type added only here would pass
// isDeviceTypeValid, yet createAntProfile would warn and return null for it. The set is built
// once, on first use, and the reference stays valid until the program ends.
const std::set<int>& DevProfileFactory::validDeviceTypes()
{
    static const std::set<int> types{0x0B, 0x11, 0x13, 0x28, 0x70, 0x78, 0x79, 0x7A, 0x7B, 0x98};
    return types;
}

bool DevProfileFactory::isDeviceTypeValid(int deviceType)
{
    return validDeviceTypes().contains(deviceType);
}

// Built on the first call, which the language makes safe between threads. The object is const and
// has no state, so callers can share it without a lock.
const DevProfileFactory& DevProfileFactory::standard()
{
    static const DevProfileFactory factory;
    return factory;
}

// Checks for None itself so that an unknown type is logged as a warning; makeAntProfile would only
// write a debug line. Type 0x7C, for example, maps to None, logs "7c" and returns null.
std::unique_ptr<IANTProfile> DevProfileFactory::createAntProfile(int deviceType, ANTDevice* facade,
                                                                 int manufacturer) const
{
    logTraceHere("DevProfileFactory::createProfile(type: {:02x}, {})", deviceType, manufacturer);
    const ProfileClass profile = antProfileClass(deviceType, manufacturer);
    if (profile == ProfileClass::None) {
        logWarning("Unhandled device type {:02x}", deviceType);
        return nullptr;
    }
    return makeAntProfile(profile, facade);
}

// Needs no None check of its own, because makeBtleProfile answers null for None.
// BTLE_PROFILE_WAHOO, for example, becomes WahooTrainer and then a new object owned by the caller.
std::unique_ptr<IBTLEProfile> DevProfileFactory::createBtleProfile(BtleProfileId kind, ANTDevice* facade) const
{
    return makeBtleProfile(btleProfileClass(kind), facade);
}

// The explicit list of profile classes. Each class joins here (one case per class) when it
// becomes part of the library; until then its kind has no profile and its data is dropped with
// a debug line.
std::unique_ptr<IANTProfile> DevProfileFactory::makeAntProfile(ProfileClass profile, ANTDevice* facade)
{
    // Covers each class that antProfileClass can return apart from None, so a class added to that
    // table needs a case here as well.
    switch (profile) {
    case ProfileClass::HeartRate:
        return std::make_unique<HeartRate>(facade);
    case ProfileClass::SpeedCadence:
        return std::make_unique<SpeedCadence>(facade);
    case ProfileClass::Speed:
        return std::make_unique<Speed>(facade);
    case ProfileClass::Cadence:
        return std::make_unique<Cadence>(facade);
    case ProfileClass::Powermeter:
        return std::make_unique<Powermeter>(facade);
    case ProfileClass::ANTPlusTrainer:
        return std::make_unique<ANTPlusTrainer>(facade);
    case ProfileClass::TacxTrainer:
        return std::make_unique<TacxTrainer>(facade);
    case ProfileClass::WahooTrainer:
        return std::make_unique<WahooTrainer>(facade);
    case ProfileClass::SarisTrainer:
        return std::make_unique<SarisTrainer>(facade);
    case ProfileClass::EliteTrainer:
        return std::make_unique<EliteTrainer>(facade);
    case ProfileClass::VexloPrivateTrainer:
        return std::make_unique<VexloPrivateTrainer>(facade);
    case ProfileClass::VexloCorsaTrainer:
        return std::make_unique<VexloCorsaTrainer>(facade);
    // Reached by None and by classes built only for Bluetooth LE. The logged number is the
    // position in ProfileClass, so inserting an enumerator shifts it; Technogym currently logs as
    // 14.
    default:
        logDebug("No ANT profile class built for kind {}", static_cast<int>(profile));
        return nullptr;
    }
}

// A class listed both here and in makeAntProfile, such as HeartRate, has to derive from both
// profile interfaces, or its pointer would not convert to the return type.
std::unique_ptr<IBTLEProfile> DevProfileFactory::makeBtleProfile(ProfileClass profile, ANTDevice* facade)
{
    switch (profile) {
    // Handled apart from the default so that a kind with no profile returns null without a debug
    // line.
    case ProfileClass::None:
        return nullptr;
    case ProfileClass::BTLEGeneric:
        return std::make_unique<BTLEGeneric>(facade);
    case ProfileClass::HeartRate:
        return std::make_unique<HeartRate>(facade);
    case ProfileClass::SpeedCadence:
        return std::make_unique<SpeedCadence>(facade);
    case ProfileClass::Powermeter:
        return std::make_unique<Powermeter>(facade);
    case ProfileClass::DezedozMachine:
        return std::make_unique<DezedozMachine>(facade);
    case ProfileClass::TacxTrainer:
        return std::make_unique<TacxTrainer>(facade);
    case ProfileClass::WahooTrainer:
        return std::make_unique<WahooTrainer>(facade);
    case ProfileClass::SarisTrainer:
        return std::make_unique<SarisTrainer>(facade);
    case ProfileClass::EliteTrainer:
        return std::make_unique<EliteTrainer>(facade);
    case ProfileClass::Technogym:
        return std::make_unique<Technogym>(facade);
    case ProfileClass::WattbikeTrainer:
        return std::make_unique<WattbikeTrainer>(facade);
    case ProfileClass::StagesTrainer:
        return std::make_unique<StagesTrainer>(facade);
    case ProfileClass::VexloPrivateTrainer:
        return std::make_unique<VexloPrivateTrainer>(facade);
    case ProfileClass::VexloMaintenance:
        return std::make_unique<VexloMaintenance>(facade);
    case ProfileClass::WahooBike:
        return std::make_unique<WahooBike>(facade);
    case ProfileClass::KeiserM3i:
        return std::make_unique<KeiserM3i>(facade);
    case ProfileClass::KineticTrainer:
        return std::make_unique<KineticTrainer>(facade);
    // Reached by the classes that only the ANT list builds; Speed, for example, logs as 4.
    default:
        logDebug("No Bluetooth LE profile class built for kind {}", static_cast<int>(profile));
        return nullptr;
    }
}

} // namespace VXCommDeviceFramework
