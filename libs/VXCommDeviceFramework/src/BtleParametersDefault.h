#pragma once

namespace VXCommDeviceFramework {

/// The Bluetooth models known without any parameters document.
inline constexpr const char* kBtleParametersDefaultStr =
    R"({"KnownDevices":[{"displayName":"Bodytone SMB1 V2","BTLENameBeginning":"SMB1-","simulationSupported":"true","ergSupported":""},)"
    R"({"displayName":"Bodytone SMB1 V3","BTLENameBeginning":"SMB1V3-","simulationSupported":"","ergSupported":""}]})";

} // namespace VXCommDeviceFramework
