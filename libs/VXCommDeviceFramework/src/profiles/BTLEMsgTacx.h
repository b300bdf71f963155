#pragma once

#include "ANTMsg.h"
#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// An FE-C page tunnelled through the Tacx vendor service: a complete 13-byte ANT serial frame
/// (sync 0xA4, length 9, acknowledged data 0x4F, channel 0xFF, the 8 page bytes, XOR checksum)
/// written with response. Also unwraps the frames the trainer notifies.
/// A value type; any thread.
class BTLEMsgTacx : public BTLEMsg {
public:
    static constexpr int kFrameLength = 13;
    static constexpr int kFecDeviceType = 0x11;

    /// Wraps the first 8 payload bytes of `page` for `characteristic` of the Tacx service.
    BTLEMsgTacx(const ANTMsg& page, BTLECharacteristicUUID characteristic);

    /// XOR of every byte but the last (0 below two bytes).
    [[nodiscard]] int checksum() const;
    /// The ANT message this frame carries (see `unwrap`).
    [[nodiscard]] ANTMsg getAntMsg() const;
    /// The page number of the carried message: the write queue keeps one write per page.
    [[nodiscard]] int command() const override;

    /// The ANT message inside a notified frame: message id from byte 2, channel and payload from
    /// byte 3 on, as many bytes as the frame's length byte says but never past the frame's end
    /// (an ANT message keeps at most its own payload size); device type 0x11. A frame shorter
    /// than its header gives an empty message.
    [[nodiscard]] static ANTMsg unwrap(const BTLEMsg& frame);
};

} // namespace VXCommDeviceFramework
