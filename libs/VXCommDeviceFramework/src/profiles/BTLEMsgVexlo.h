#pragma once

#include <optional>

#include "ANTMsg.h"
#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A value of the maker's trainer characteristics: the magnitude characteristic (power W at 0-1,
/// speed mm/s at 2-3, cadence rpm at 4 with 255 for none), the status byte (bit 4: the trainer
/// needs the user weight), and the command characteristic, whose value is an ANT page.
/// Accessors answer nothing when the value is too short for their field.
/// A value type; any thread.
class BTLEMsgVexlo : public BTLEMsg {
public:
    static constexpr int kNoCadence = 255;

    explicit BTLEMsgVexlo(const BTLEMsg& received) : BTLEMsg(received) {}

    [[nodiscard]] std::optional<int> power() const;
    [[nodiscard]] std::optional<int> speed() const;
    [[nodiscard]] std::optional<int> cadence() const;
    [[nodiscard]] bool needUserWeigth() const { return (u8(0).value_or(0) & 0x10) != 0; }
    /// The value as an acknowledged ANT page (byte 0 is the page number).
    [[nodiscard]] ANTMsg getAntMsg() const { return {payload(), length()}; }
};

} // namespace VXCommDeviceFramework
