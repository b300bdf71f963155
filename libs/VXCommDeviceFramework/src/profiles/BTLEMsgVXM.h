#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A 16-bit command code of the maker's maintenance service.
using VexloMaintenanceCommand = int;

/// A frame of the maker's maintenance service. Commands (to its command characteristic): the code
/// in bytes 0-1, then an optional 16-bit parameter and bytes. Notifications: the status byte
/// (bits 0 pending, 1 done, 2 error, 3 and 4 notifications enabled) and the data answering the
/// last command. Multi-byte numbers are little-endian; a field past the frame's end reads 0.
/// A value type; any thread.
class BTLEMsgVXM : public BTLEMsg {
public:
    BTLEMsgVXM(VexloMaintenanceCommand code, bool withResponse);
    BTLEMsgVXM(VexloMaintenanceCommand code, bool withResponse, int parameter);
    /// At most 16 bytes of `bytes` from byte 4.
    BTLEMsgVXM(VexloMaintenanceCommand code, bool withResponse, int parameter, const std::vector<std::uint8_t>& bytes);
    /// At most 18 bytes of `bytes` from byte 2.
    BTLEMsgVXM(VexloMaintenanceCommand code, bool withResponse, const std::vector<std::uint8_t>& bytes);
    explicit BTLEMsgVXM(const BTLEMsg& received) : BTLEMsg(received) {}

    /// The command code of a frame (bytes 0-1).
    [[nodiscard]] int command() const override { return word(0); }
    [[nodiscard]] int calibrationPage() const { return byte(2); }
    [[nodiscard]] int eepromReadSize() const { return byte(4); }

    [[nodiscard]] bool commandPending() const { return (byte(0) & 0x01) != 0; }
    [[nodiscard]] bool commandSucceed() const { return (byte(0) & 0x02) != 0; }
    [[nodiscard]] bool commandError() const { return (byte(0) & 0x04) != 0; }
    [[nodiscard]] bool dataNotificationEnabled() const { return (byte(0) & 0x08) != 0; }
    [[nodiscard]] bool statusNotificationEnabled() const { return (byte(0) & 0x10) != 0; }

    /// "major.minor" with the minor in at least two digits (1.05).
    [[nodiscard]] std::string serviceVersion() const { return versionText(0); }
    [[nodiscard]] std::string firmwareVersion() const { return versionText(0); }
    [[nodiscard]] int commandsAvailable() const { return word(2); }
    /// Bytes 7 down to 0 as lower-case hexadecimal joined by "-".
    [[nodiscard]] std::string macAddress() const;
    [[nodiscard]] std::string slaveFirmwareVersion() const { return versionText(8); }
    [[nodiscard]] std::uint32_t deviceCapabilities() const { return u32(10).value_or(0); }
    [[nodiscard]] int breakType() const { return byte(14); }
    [[nodiscard]] std::uint32_t maxBreakSteps() const { return u32(15).value_or(0); }
    [[nodiscard]] int numCalibrationPages() const { return byte(19); }

    [[nodiscard]] bool isCalibrated() const { return (byte(1) & 0x80) != 0; }
    [[nodiscard]] int calibrationYear() const { return (dateField() >> 9) & 0x3F; }
    [[nodiscard]] int calibrationMonth() const { return (dateField() >> 5) & 0x0F; }
    [[nodiscard]] int calibrationDay() const { return dateField() & 0x1F; }
    [[nodiscard]] int hardwareId() const { return byte(3); }
    [[nodiscard]] float rollerRadius() const { return static_cast<float>(word(5)) / 32768.0F; }
    [[nodiscard]] int eventsPerRevolution() const { return word(11); }
    [[nodiscard]] int flywhellWeight() const { return byte(13); }
    [[nodiscard]] float resistanceCoefficent() const { return static_cast<float>(byte(14)) / 1000.0F; }

    [[nodiscard]] int calibrationData(int index) const { return word(static_cast<std::size_t>(2 * index)); }
    [[nodiscard]] int operationMode() const { return byte(0); }
    [[nodiscard]] int antMode() const { return byte(1); }
    [[nodiscard]] std::uint32_t motorPos() const { return u32(0).value_or(0); }
    [[nodiscard]] int photoStatus() const { return byte(4); }
    [[nodiscard]] int endSwitchStatus() const { return byte(5); }
    [[nodiscard]] std::uint32_t eventResetCounter() const { return u32(0).value_or(0); }
    [[nodiscard]] std::uint32_t eventDistanceCounter() const { return u32(4).value_or(0); }
    [[nodiscard]] int electroStaticDischargeCounter() const { return word(8); }
    /// The first min(n, 8) bytes that the frame holds.
    [[nodiscard]] std::vector<std::uint8_t> eepromRead(int n) const;

private:
    [[nodiscard]] int byte(std::size_t at) const { return u8(at).value_or(0); }
    [[nodiscard]] int word(std::size_t at) const { return u16(at).value_or(0); }
    /// Byte 1 high, byte 2 low.
    [[nodiscard]] int dateField() const { return (byte(1) << 8) | byte(2); }
    [[nodiscard]] std::string versionText(std::size_t at) const;
    void code(VexloMaintenanceCommand value);
};

} // namespace VXCommDeviceFramework
