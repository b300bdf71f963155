/*
 * Checks the gate in front of a ride: play() asks two callbacks, one for an incomplete profile and
 * one for a connected device, and then opens a screen, starts the ride or puts up a question. The
 * question's two actions lead on from there, and the tests follow the result through the gate's
 * published values.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Workout/LoadInGameViewModel.h"

namespace VexloWorkout {
namespace {

using Screen = LoadInGameViewModel::Screen;

TEST(LoadInGameViewModelTest, GateTable)
{
    struct Row {
        const char* name;
        bool incomplete, connected;
        bool starts, sheet;
        std::optional<Screen> screen;
    };
    const Row rows[] = {
        {"incomplete profile, devices connected", true, true, false, false, Screen::parq},
        {"complete profile, a device connected", false, true, true, false, std::nullopt},
        {"complete profile, no device", false, false, false, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto gate = LoadInGameViewModel::make([&] { return row.incomplete; }, [&] { return row.connected; });
        int announced = 0;
        // Adds 1 for each true; the false that the value holds at first adds nothing. The second
        // play() sets true over true, so a count of 2 shows that equal values are published again.
        auto subscription = gate->startInGame.publisher().sink([&](const bool& start) { announced += start; });
        gate->play();
        EXPECT_EQ(gate->startInGame.get(), row.starts);
        EXPECT_EQ(gate->actionSheet.get().has_value(), row.sheet);
        EXPECT_EQ(gate->showScreen.get(), row.screen);
        gate->play();
        EXPECT_EQ(announced, row.starts ? 2 : 0) << "each play announces again";
    }
}

TEST(LoadInGameViewModelTest, TheQuestionsActionsClearItFirst)
{
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "start without devices" : "go to the devices");
        auto gate = LoadInGameViewModel::make([] { return false; }, [] { return false; });
        gate->play();
        ASSERT_TRUE(gate->actionSheet.get());
        // A copy, because running an action clears the gate's own sheet, and because the actions
        // are called again below after the gate has gone.
        const auto sheet = *gate->actionSheet.get();
        std::optional<bool> sheetWhenStarting;
        auto subscription = gate->startInGame.publisher().sink([&](const bool& start) {
            // Notes whether the sheet was still up at the moment of starting. A false start value
            // leaves the note as it was.
            sheetWhenStarting = start ? std::optional(gate->actionSheet.get().has_value()) : sheetWhenStarting;
        });
        first ? sheet.firstAction() : sheet.secondAction();
        EXPECT_FALSE(gate->actionSheet.get());
        EXPECT_EQ(gate->startInGame.get(), first);
        EXPECT_EQ(gate->showScreen.get(), first ? std::nullopt : std::optional(Screen::listDevices));
        if (first) {
            EXPECT_EQ(sheetWhenStarting, std::optional(false));
        }
        gate.reset();
        // The copied action outlives the gate, so it must cope with the gate no longer being
        // there.
        sheet.firstAction(); // after the gate has gone: nothing
    }
}

} // namespace
} // namespace VexloWorkout
