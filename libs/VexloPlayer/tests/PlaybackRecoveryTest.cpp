/*
 * Runs scripted playbacks through PlaybackRecovery on virtual time and checks which are restarted,
 * when, and which failures are final. For each step the loop moves the scheduler to the step's
 * time, which runs the deadlines due on the way, and then makes the matching call on the recovery.
 * The callback records the restarts and the loop records the answers of failed(). Both lists are
 * compared whole, so a restart too many fails the test as surely as one too few.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "PlaybackRecovery.h"

namespace VexloPlayer::detail {
namespace {

using namespace std::chrono_literals;
using Restart = std::pair<std::chrono::milliseconds, int>;

// The two failures differ only in the flag passed to failed(). A plain failure is still retried
// when the item's video event came before it, as in the case that fails at 30000 ms.
enum class Event {
    item,
    video,
    frame,
    /// A failure while the backend knows of no picture stream yet.
    failure,
    /// A failure while the backend knows of a picture stream (its notice may not have come).
    failureWithVideo
};

// Steps must be listed in order of time, since the loop never turns the clock back: a step with an
// earlier time would run at the current one.
struct Step {
    std::chrono::milliseconds at;
    Event event;
};

// A first deadline of 8 s (then 16 s, 32 s), at most 3 restarts for one item.
TEST(PlaybackRecoveryTest, MakesAPlaybackThatReachedItsVideoAgainAndLeavesOtherFailuresFinal)
{
    struct Case {
        std::string name;
        std::vector<Step> script;
        /// When each restart happens (from the scheduler's origin, over 120 s) and its number.
        std::vector<Restart> restarts;
        /// What each failure returned, in order: true when a restart follows.
        std::vector<bool> retried;
    };
    // A deadline runs from the stream's notice or from the restart before it: a video at 1000 ms
    // gives 1000 + 8000 = 9000, then 9000 + 16000 = 25000 and 25000 + 32000 = 57000. A stream
    // found again does not move it: after the restart at 8000 the notice at 8500 leaves the next
    // one at 24000. In the last case the restart at 100 would lead to another at 16100, but the
    // item at 5000 drops that, and the video at 6000 begins again with number 1 at 14000.
    const std::vector<Case> cases{
        {"no picture stream (a missing file, a refused address): nothing is watched and a failure is final",
         {{0ms, Event::item}, {100ms, Event::failure}},
         {},
         {false}},
        {"no first picture after the stream was found: made again at each deadline, three times, then left",
         {{0ms, Event::item}, {1000ms, Event::video}},
         {{9000ms, 1}, {25000ms, 2}, {57000ms, 3}},
         {}},
        {"a picture in time: left alone", {{0ms, Event::item}, {0ms, Event::video}, {7999ms, Event::frame}}, {}, {}},
        {"a picture heard before its stream's notice counts as shown",
         {{0ms, Event::item}, {500ms, Event::frame}, {600ms, Event::video}},
         {},
         {}},
        {"a failure with a picture stream is retried on the next turn, before the stream's notice too",
         {{0ms, Event::item}, {100ms, Event::failureWithVideo}, {200ms, Event::frame}},
         {{100ms, 1}},
         {true}},
        {"a failure while playing is retried",
         {{0ms, Event::item},
          {0ms, Event::video},
          {500ms, Event::frame},
          {30000ms, Event::failure},
          {31000ms, Event::frame}},
         {{30000ms, 1}},
         {true}},
        {"failures beyond the bound are final",
         {{0ms, Event::item},
          {0ms, Event::video},
          {100ms, Event::failureWithVideo},
          {200ms, Event::failureWithVideo},
          {300ms, Event::failureWithVideo},
          {400ms, Event::failureWithVideo}},
         {{100ms, 1}, {200ms, 2}, {300ms, 3}},
         {true, true, true, false}},
        {"a playback made again finds its stream again: its restarts keep counting",
         {{0ms, Event::item}, {0ms, Event::video}, {8500ms, Event::video}, {24500ms, Event::video}},
         {{8000ms, 1}, {24000ms, 2}, {56000ms, 3}},
         {}},
        {"a new item counts afresh, and the old item's deadline goes with it",
         {{0ms, Event::item},
          {0ms, Event::video},
          {100ms, Event::failureWithVideo},
          {5000ms, Event::item},
          {5100ms, Event::failure},
          {6000ms, Event::item},
          {6000ms, Event::video}},
         {{100ms, 1}, {14000ms, 1}, {30000ms, 2}, {62000ms, 3}},
         {true, false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Dispatch::VirtualTimeScheduler scheduler;
        const auto origin = scheduler.now();
        std::vector<Restart> restarts;
        std::vector<bool> retried;
        // The restart callback is given no number, so it asks the recovery through this pointer.
        // It is null until the recovery has been built, so the callback must not run during
        // construction.
        PlaybackRecovery* recoveryInUse = nullptr;
        PlaybackRecovery recovery(
            scheduler,
            [&] {
                restarts.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - origin),
                                      recoveryInUse->restarts());
            },
            PlaybackRetry::Rules{.firstFrameDeadline = 8s, .maxRestarts = 3});
        recoveryInUse = &recovery;
        for (const auto& step : testCase.script) {
            // Steps at one time happen in one turn: nothing scheduled runs between them.
            if (origin + step.at > scheduler.now()) {
                // A restart due at 8000 ms is therefore recorded before a step at 8500 ms is made.
                scheduler.advanceTo(origin + step.at);
            }
            switch (step.event) {
            case Event::item:
                recovery.itemChanged();
                break;
            case Event::video:
                recovery.videoFound();
                break;
            case Event::frame:
                recovery.frameShown();
                break;
            case Event::failure:
                retried.push_back(recovery.failed(false));
                break;
            case Event::failureWithVideo:
                retried.push_back(recovery.failed(true));
                break;
            }
        }
        // Lets the deadlines left after the last step run out; the latest restart the table
        // expects is at 62000 ms.
        scheduler.advanceTo(origin + 120s);
        EXPECT_EQ(restarts, testCase.restarts);
        EXPECT_EQ(retried, testCase.retried);
    }
}

} // namespace
} // namespace VexloPlayer::detail
