/*
 * Replays scripted histories of drawn frames into FrameSharing and checks whether a picture that
 * is then ready waits, and until when. Each case goes through frameDrawn() in time order before
 * its single pictureReady() call. The times are fixed points, so no clock is read and nothing
 * sleeps.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "software/FrameSharing.h"

namespace VexloPlayer::detail {
namespace {

using namespace std::chrono_literals;

Dispatch::TimePoint at(std::chrono::milliseconds time)
{
    return Dispatch::TimePoint(time);
}

TEST(FrameSharingTest, APictureWaitsOnlyForAFrameDueWithinItsWait)
{
    struct Frame {
        std::chrono::milliseconds time;
        bool asked = false;
    };
    struct Case {
        std::string name;
        std::vector<Frame> frames;
        std::chrono::milliseconds ready;
        std::chrono::milliseconds longestWait;
        /// The deadline, when the picture waits.
        std::optional<std::chrono::milliseconds> expected;
    };
    // An expected deadline is the ready time plus the longest wait, not the moment the next frame
    // is due: 110 + 35 = 145, although steps 33 ms apart make that frame due at 133. Steps 50 ms
    // apart make it due at 150, past 145, so no deadline is expected.
    const std::vector<Case> cases{
        {"no frame drawn yet: its own frame at once", {}, 10ms, 35ms, std::nullopt},
        {"one frame tells no pace", {{0ms}}, 10ms, 35ms, std::nullopt},
        {"the motion's steps 33 ms apart: it waits for the next", {{34ms}, {67ms}, {100ms}}, 110ms, 35ms, 145ms},
        {"the next step due after its wait: at once", {{0ms}, {50ms}, {100ms}}, 110ms, 35ms, std::nullopt},
        {"a step late by a beat may come at any moment", {{67ms}, {100ms}}, 140ms, 35ms, 175ms},
        {"steps stopped three beats ago: at once", {{67ms}, {100ms}}, 200ms, 35ms, std::nullopt},
        {"frames the pictures asked for are not the others' pace",
         {{0ms}, {20ms, true}, {40ms, true}, {60ms, true}, {80ms, true}, {100ms}},
         110ms,
         35ms,
         std::nullopt},
        {"no wait allowed: at once", {{34ms}, {67ms}, {100ms}}, 110ms, 0ms, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Drawn frames are remembered, so each case starts with a new object.
        FrameSharing sharing;
        for (const auto& frame : entry.frames) {
            sharing.frameDrawn(at(frame.time), frame.asked);
        }
        const auto deadline = sharing.pictureReady(at(entry.ready), entry.longestWait);
        if (entry.expected) {
            // Ends the test when there is no deadline, before the next line reads it.
            ASSERT_TRUE(deadline.has_value());
            EXPECT_EQ(*deadline, at(*entry.expected));
        } else {
            EXPECT_FALSE(deadline.has_value());
        }
    }
}

} // namespace
} // namespace VexloPlayer::detail
