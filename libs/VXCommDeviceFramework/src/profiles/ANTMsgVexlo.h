#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ANTMsg.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

/// The maker's private ANT pages. Outgoing: the one-byte command page (0xF1, code), the guarded
/// command page (0xF3, for code 243: over ANT 0x00 then the 6-byte guard, over Bluetooth LE the
/// guard then 0x00) and the maximum-power page (0xEF). Incoming: the address page (0xF6), the
/// test-information page (0xF8) and the Corsa's product page. Acknowledged data, priority 1.
/// A value type; any thread.
class ANTMsgVexlo : public ANTMsg {
public:
    static constexpr VexloCommand kGuardedCommand = 243;
    using Guard = std::array<std::uint8_t, 6>;

    /// The command page, or for code 243 the guarded page laid out for `protocol`.
    ANTMsgVexlo(VexloCommand code, CommsProtocolId protocol, const Guard& guard);
    /// The maximum-power page: divisions, four 0xFF, then the power in 0.25 W (0..1000 W).
    ANTMsgVexlo(float power, int divisions);
    explicit ANTMsgVexlo(const ANTMsg& received) : ANTMsg(received) {}

    /// Address page: payload bytes 7 down to 0 as lower-case hexadecimal joined by "-".
    [[nodiscard]] std::string serialNumber() const;
    [[nodiscard]] bool optoError() const { return (byteAt(1) & 0x02) != 0; }
    [[nodiscard]] int operationMode() const { return byteAt(2); }
    /// "00-00-00-" then bytes 7, 6, 5 and 4 in hexadecimal.
    [[nodiscard]] std::string serialNumberCorsa() const;

private:
    void outgoing(int length);
};

} // namespace VXCommDeviceFramework
