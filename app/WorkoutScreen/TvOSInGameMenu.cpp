/*
 * Builds the menu's entries from a state snapshot; their order in the array must match `Index`, by
 * which they are addressed.
 */
#include "TvOSInGameMenu.h"

namespace VexloWorkoutScreen::TvOSInGameMenu {

std::array<Entry, 4> entries(const State& state)
{
    // With only one of the two capabilities the entry is the unchoosable text, whatever the AUTO
    // flag says.
    const bool ergSwitchable = state.supportsResistance && state.supportsERG;
    return {
        state.isPlaying ? Entry{"Pause", "icon-pause", true} : Entry{"Play", "icon-play", true},
        Entry{"PLAYER.BTN.CONNECTIONS.TEXT", "deviceOn", true},
        Entry{"PLAYER.BTN.CLOSE.TEXT", "", true},
        !ergSwitchable          ? Entry{"PLAYER.BTN.DEVICE.CONNECTED.WITHOUT.ERG", "", false}
        : state.isAUTOActivated ? Entry{"ERG Activated", "", true}
                                : Entry{"ERG Desactivated", "", true},
    };
}

} // namespace VexloWorkoutScreen::TvOSInGameMenu
