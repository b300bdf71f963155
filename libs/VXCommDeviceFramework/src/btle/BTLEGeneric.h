#pragma once

#include <string>

#include "IBTLEProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// The profile every connected peripheral shares: stores what the device information, battery
/// and sensor location characteristics say (name, model, serial number, firmware, manufacturer,
/// battery level, location) in its device. Keeps no state, controls nothing, sends nothing.
/// Thread contract: messages arrive on the platform Bluetooth thread; takes no lock.
class BTLEGeneric final : public IBTLEProfile {
public:
    /// `device` is not owned and outlives the profile.
    explicit BTLEGeneric(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;

    /// Keeps the text's valid UTF-8, drops control bytes below 0x20 (padding, terminators) and
    /// replaces each ill-formed sequence with U+FFFD, so a name never loses its letters.
    static void cleanText(std::string& text);
    /// The brand a manufacturer-name text names, as a manufacturer id; 0 when none.
    [[nodiscard]] static int manufacturerFromName(const std::string& text);
    /// The text's leading decimal number (white space and a sign allowed); 0 when there is none
    /// or it does not fit an int.
    [[nodiscard]] static int leadingNumber(const std::string& text);

private:
    ANTDevice* m_device;
};

} // namespace VXCommDeviceFramework
