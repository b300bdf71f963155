#pragma once

#include <array>
#include <string>

/// The workout's commands as a context menu over the ride: pause or resume, the device list, end
/// the ride, and automatic ERG on or off. Its entries as data, so the view only lays them out.
/// Thread contract: pure functions; any thread.
namespace VexloWorkoutScreen::TvOSInGameMenu {

/// What the entries are built from, read when the menu opens.
struct State {
    bool isPlaying = false;
    /// The connected power device is a trainer or takes a basic resistance.
    bool supportsResistance = false;
    /// The connected power device takes a target power.
    bool supportsERG = false;
    bool isAUTOActivated = false;
};

/// One entry: a string-table key, an icon name (empty: a text without icon) and whether it can be
/// chosen (the ERG entry is a plain text when the device offers no ERG).
struct Entry {
    std::string key;
    std::string iconName;
    bool choosable = true;
    friend bool operator==(const Entry&, const Entry&) = default;
};

/// The entries in their order; `playPause`: "Pause" with "icon-pause" while playing, else "Play"
/// with "icon-play" (toggles playing); `connections`: the device list (asked for); `close`: the
/// ride pauses, then the end question opens; `erg`: "ERG Activated" or "ERG Desactivated" after
/// the AUTO flag (toggles it) where the device takes both a resistance and a target power, else
/// the text "PLAYER.BTN.DEVICE.CONNECTED.WITHOUT.ERG", which cannot be chosen.
enum Index : std::size_t { playPause, connections, close, erg };
[[nodiscard]] std::array<Entry, 4> entries(const State& state);

} // namespace VexloWorkoutScreen::TvOSInGameMenu
