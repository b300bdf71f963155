#pragma once

namespace VXCommDeviceFramework {

class BTLEMsg;

/// A profile fed from Bluetooth LE characteristics. Created by the profile factory, owned by the
/// device's current profile set (rebuilt on every connection).
/// Thread contract: called on the platform Bluetooth thread; takes no locks. Read every payload
/// field through the message's bounds-checked readers.
class IBTLEProfile {
public:
    virtual ~IBTLEProfile() = default;
    /// A notification or read result of a characteristic mapped to this profile.
    virtual void incomingBtleMsg(const BTLEMsg& msg) = 0;
};

} // namespace VXCommDeviceFramework
