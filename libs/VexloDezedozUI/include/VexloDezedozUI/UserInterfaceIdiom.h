#pragma once

#include <cstdint>

namespace VexloDezedozUI {

/// The device idioms layouts branch on. Only the desktop idiom is built.
enum class UserInterfaceIdiom : std::uint8_t { tv, phone, watch, mac, carPlay, pad };

/// The idiom of the running device: always `mac` (the desktop idiom); no platform query is made.
[[nodiscard]] constexpr UserInterfaceIdiom getDevice()
{
    return UserInterfaceIdiom::mac;
}

} // namespace VexloDezedozUI
