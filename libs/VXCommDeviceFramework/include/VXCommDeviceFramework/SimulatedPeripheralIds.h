#pragma once

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// The identifiers and advertised names of the standard simulated peripherals (the set that
/// SimulatedBluetooth puts in range).
/// Thread contract: constants only.
struct VXCOMMDEVICEFRAMEWORK_EXPORT SimulatedPeripheralIds {
    static constexpr const char* heartRate = "5E1A0001-0000-4000-8000-00000000180D";
    static constexpr const char* speedCadence = "5E1A0002-0000-4000-8000-000000001816";
    static constexpr const char* power = "5E1A0003-0000-4000-8000-000000001818";
    static constexpr const char* fitnessMachine = "5E1A0004-0000-4000-8000-000000001826";
    static constexpr const char* tacx = "5E1A0005-0000-4000-8000-00000000FEC1";
    static constexpr const char* wahoo = "5E1A0006-0000-4000-8000-00000000EE01";
    static constexpr const char* saris = "5E1A0007-0000-4000-8000-00000000E005";
    static constexpr const char* elite = "5E1A0008-0000-4000-8000-000000000001";
    static constexpr const char* technogym = "5E1A0009-0000-4000-8000-0000A913BFC0";
    static constexpr const char* wattbike = "5E1A000A-0000-4000-8000-0000B4CC1223";
    static constexpr const char* stages = "5E1A000B-0000-4000-8000-00000C46BEAF";
    static constexpr const char* vexlo = "5E1A000C-0000-4000-8000-0000F03EEE01";
    static constexpr const char* kinetic = "5E1A000D-0000-4000-8000-0000E9410200";
    static constexpr const char* wahooBike = "5E1A000E-0000-4000-8000-0000A026EE0D";
    static constexpr const char* keiser = "5E1A000F-0000-4000-8000-000000000767";
    static constexpr const char* heartRateName = "HR";
    static constexpr const char* speedCadenceName = "Speed Cadence";
    static constexpr const char* powerName = "Power";
    static constexpr const char* fitnessMachineName = "Trainer FTMS";
    /// Tacx trainers are admitted by their advertised name (their vendor service alone is not
    /// enough), so this one is named the way a Neo 2T is.
    static constexpr const char* tacxName = "Tacx Neo 2T 5E1A";
    // The makers' trainers, each named the way the maker names that model.
    static constexpr const char* wahooName = "KICKR CORE 5E1A";
    static constexpr const char* sarisName = "Hammer 5E1A";
    static constexpr const char* eliteName = "DIRETO XR";
    static constexpr const char* technogymName = "MYCYCLING 5801";
    static constexpr const char* wattbikeName = "WattbikeAtom2601";
    static constexpr const char* stagesName = "Stages Bike 5801";
    /// The maker's Bike v2 (model 37), admitted by its name.
    static constexpr const char* vexloName = "VexloBike2";
    static constexpr const char* kineticName = "Kinetic Smart Control 5E1A";
    static constexpr const char* wahooBikeName = "KICKR BIKE 5E1A";
    /// Keiser M3i bikes are admitted by this exact name and their manufacturer data.
    static constexpr const char* keiserName = "M3";
};

} // namespace VXCommDeviceFramework
