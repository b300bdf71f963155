/*
 * Builds the maintenance commands and formats the reply fields that take more than a single read.
 * The constructors delegate to one another, so the code is written first, then the parameter, then
 * the data bytes.
 */
#include "profiles/BTLEMsgVXM.h"

#include <algorithm>

#include <fmt/format.h>

namespace VXCommDeviceFramework {

namespace {
constexpr std::size_t kParameterBytes = 16;
constexpr std::size_t kPlainBytes = 18;
} // namespace

BTLEMsgVXM::BTLEMsgVXM(VexloMaintenanceCommand value, bool withResponse)
    : BTLEMsg(SERVICE_VEXLO_MAINTENANCE, CHAR_VEXLO_MAINTENANCE_COMMAND, nullptr, 0, withResponse)
{
    code(value);
}

BTLEMsgVXM::BTLEMsgVXM(VexloMaintenanceCommand value, bool withResponse, int parameter)
    : BTLEMsgVXM(value, withResponse)
{
    putU16(2, parameter);
}

BTLEMsgVXM::BTLEMsgVXM(VexloMaintenanceCommand value, bool withResponse, int parameter,
                       const std::vector<std::uint8_t>& bytes)
    : BTLEMsgVXM(value, withResponse, parameter)
{
    // Sixteen bytes after the four of code and parameter make a frame of 20 at most; further input
    // is dropped silently.
    const std::size_t count = std::min(bytes.size(), kParameterBytes);
    for (std::size_t i = 0; i < count; ++i) {
        put(4 + i, bytes[i]);
    }
}

BTLEMsgVXM::BTLEMsgVXM(VexloMaintenanceCommand value, bool withResponse, const std::vector<std::uint8_t>& bytes)
    : BTLEMsgVXM(value, withResponse)
{
    // Without a parameter the data starts two bytes earlier, so 18 bytes fit in the same 20.
    const std::size_t count = std::min(bytes.size(), kPlainBytes);
    for (std::size_t i = 0; i < count; ++i) {
        put(2 + i, bytes[i]);
    }
}

void BTLEMsgVXM::code(VexloMaintenanceCommand value)
{
    // The whole 16-bit code goes out (a one-byte frame would carry only its low byte).
    putU16(0, value);
}

std::string BTLEMsgVXM::macAddress() const
{
    std::string text;
    // Runs from byte 7 down, reversing the frame's order; bytes missing from a short frame print
    // as 00.
    for (int i = 7; i >= 0; --i) {
        text += fmt::format("{}{:02x}", i == 7 ? "" : "-", byte(static_cast<std::size_t>(i)));
    }
    return text;
}

std::string BTLEMsgVXM::versionText(std::size_t at) const
{
    // Bytes 1 and 5 give "1.05".
    return fmt::format("{}.{:02}", byte(at), byte(at + 1));
}

std::vector<std::uint8_t> BTLEMsgVXM::eepromRead(int n) const
{
    // A negative n passes through min and is raised to 0 in the loop, giving an empty result.
    const int count = std::min({n, 8, length()});
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < std::max(count, 0); ++i) {
        bytes.push_back(static_cast<std::uint8_t>(byte(static_cast<std::size_t>(i))));
    }
    return bytes;
}

} // namespace VXCommDeviceFramework
