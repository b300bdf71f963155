/*
 * Checks the four entries of the tvOS menu against a State of four flags. The first entry follows
 * the play flag alone, the ERG entry depends on the other three, and the connections and close
 * entries must be the same in every case.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "WorkoutScreen/TvOSInGameMenu.h"

namespace VexloWorkoutScreen {
namespace {

using TvOSInGameMenu::Entry;
using TvOSInGameMenu::State;

TEST(TvOSInGameMenuTest, EntriesFollowThePlayStateAndTheDevicesErg)
{
    const Entry noErg{"PLAYER.BTN.DEVICE.CONNECTED.WITHOUT.ERG", "", false};
    const Entry ergOn{"ERG Activated", "", true};
    const Entry ergOff{"ERG Desactivated", "", true};
    struct Case {
        const char* name;
        State state;
        Entry first;
        Entry fourth;
    };
    // The flags of a State stand for playing, taking a resistance, taking a target power and AUTO,
    // in that order. AUTO matters only when the device takes both; otherwise the disabled noErg
    // entry is expected.
    const Case cases[] = {
        {"playing, a trainer with ERG in AUTO", {true, true, true, true}, {"Pause", "icon-pause", true}, ergOn},
        {"paused, a trainer with ERG in MANUAL", {false, true, true, false}, {"Play", "icon-play", true}, ergOff},
        {"a trainer that takes no target power, although it takes a resistance",
         {true, true, false, true},
         {"Pause", "icon-pause", true},
         noErg},
        {"a power meter that takes no resistance, whatever it says of target power",
         {true, false, true, true},
         {"Pause", "icon-pause", true},
         noErg},
        {"no power device", {false, false, false, false}, {"Play", "icon-play", true}, noErg},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto entries = TvOSInGameMenu::entries(testCase.state);
        // Entries are looked up by named position, so a failure points to one entry.
        EXPECT_EQ(entries[TvOSInGameMenu::playPause], testCase.first);
        EXPECT_EQ(entries[TvOSInGameMenu::connections], (Entry{"PLAYER.BTN.CONNECTIONS.TEXT", "deviceOn", true}));
        EXPECT_EQ(entries[TvOSInGameMenu::close], (Entry{"PLAYER.BTN.CLOSE.TEXT", "", true}));
        EXPECT_EQ(entries[TvOSInGameMenu::erg], testCase.fourth);
    }
}

} // namespace
} // namespace VexloWorkoutScreen
