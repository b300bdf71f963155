/*
 * Drives PlaybackRetry with timed starts, stops, pictures and errors on virtual time, and checks
 * the moment and number of each restart it asks for. The loop advances the scheduler to a step's
 * time, so that deadlines due before it run first, and then makes the call. A separate test
 * destroys the retry with work still pending and checks that its callback stays silent.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "PlaybackRetry.h"

namespace VexloPlayer::detail {
namespace {

using namespace std::chrono_literals;
using Restart = std::pair<std::chrono::milliseconds, int>;

enum class Event { start, stop, frame, error };

// The steps of a script go in order of time; those with equal times are made one after another
// without a turn between them.
struct Step {
    std::chrono::milliseconds at;
    Event event;
};

// A first deadline of 8 s (then 16 s, 32 s), at most 3 restarts after each start.
TEST(PlaybackRetryTest, RestartsAVideoThatShowsNothingOrFailsAFewTimesAtMost)
{
    struct Case {
        std::string name;
        std::vector<Step> script;
        /// When each restart happens (from the scheduler's origin, over 120 s) and its number.
        std::vector<Restart> restarts;
    };
    // Each restart sets the next deadline, twice as long as the last, whatever caused the restart:
    // an error at 1000 ms restarts at once, then 1000 + 16000 = 17000 and 17000 + 32000 = 49000
    // follow. A picture or a stop cancels the deadline under way. In the last case the stop at
    // 25000 drops the restart due at 56000, and the start at 30000 goes back to 8 s and number 1,
    // hence 38000, 54000 and 86000.
    const std::vector<Case> cases{
        {"a picture before the deadline: left alone", {{0ms, Event::start}, {7999ms, Event::frame}}, {}},
        {"no picture: restarted at each deadline, each twice as long, three times, then given up",
         {{0ms, Event::start}},
         {{8000ms, 1}, {24000ms, 2}, {56000ms, 3}}},
        {"a picture after the first restart ends the restarts",
         {{0ms, Event::start}, {9000ms, Event::frame}},
         {{8000ms, 1}}},
        {"an error restarts on the next turn and the deadline runs again from there",
         {{0ms, Event::start}, {1000ms, Event::error}},
         {{1000ms, 1}, {17000ms, 2}, {49000ms, 3}}},
        {"an error after the video played restarts it",
         {{0ms, Event::start}, {500ms, Event::frame}, {30000ms, Event::error}, {31000ms, Event::frame}},
         {{30000ms, 1}}},
        {"errors beyond the bound are not retried",
         {{0ms, Event::start},
          {100ms, Event::error},
          {200ms, Event::error},
          {300ms, Event::error},
          {400ms, Event::error}},
         {{100ms, 1}, {200ms, 2}, {300ms, 3}}},
        {"two errors in one turn restart once",
         {{0ms, Event::start}, {100ms, Event::error}, {100ms, Event::error}},
         {{100ms, 1}, {16100ms, 2}, {48100ms, 3}}},
        {"a video asked to stop before the deadline is not restarted",
         {{0ms, Event::start}, {4000ms, Event::stop}},
         {}},
        {"an error while stopped is ignored", {{0ms, Event::start}, {1000ms, Event::stop}, {2000ms, Event::error}}, {}},
        {"nothing before the first start", {{0ms, Event::error}, {1000ms, Event::frame}}, {}},
        {"a new start counts its restarts and deadlines afresh",
         {{0ms, Event::start}, {25000ms, Event::stop}, {30000ms, Event::start}},
         {{8000ms, 1}, {24000ms, 2}, {38000ms, 1}, {54000ms, 2}, {86000ms, 3}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Dispatch::VirtualTimeScheduler scheduler;
        const auto origin = scheduler.now();
        std::vector<Restart> restarts;
        // Declared after the scheduler and the list its callback writes to, so it is destroyed
        // before both.
        PlaybackRetry retry(
            scheduler,
            [&](int restart) {
                restarts.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - origin),
                                      restart);
            },
            PlaybackRetry::Rules{.firstFrameDeadline = 8s, .maxRestarts = 3});
        for (const auto& step : testCase.script) {
            // Steps at one time happen in one turn: nothing scheduled runs between them.
            if (origin + step.at > scheduler.now()) {
                scheduler.advanceTo(origin + step.at);
            }
            switch (step.event) {
            case Event::start:
                retry.start();
                break;
            case Event::stop:
                retry.stop();
                break;
            case Event::frame:
                retry.frameShown();
                break;
            case Event::error:
                // The restart waits for the next turn, so a second error at the same 100 ms finds
                // it still pending and adds none: the next restart is number 2 at 16100 ms.
                retry.failed();
                break;
            }
        }
        // Runs past the last restart expected, at 86000 ms, so that one beyond the bound within
        // that time would show up in the list.
        scheduler.advanceTo(origin + 120s);
        EXPECT_EQ(restarts, testCase.restarts);
    }
}

// The start leaves a deadline and the failure leaves a restart waiting for the next turn. The
// retry goes before the scheduler moves, so both must be dropped with it; otherwise advancing the
// clock would call back for an object that is gone.
TEST(PlaybackRetryTest, NothingRunsAfterTheRetryIsGone)
{
    Dispatch::VirtualTimeScheduler scheduler;
    // Outlives the retry, so a late callback would be counted here.
    int restarts = 0;
    {
        PlaybackRetry retry(scheduler, [&](int) { ++restarts; });
        retry.start();
        retry.failed();
    }
    scheduler.advance(60s);
    EXPECT_EQ(restarts, 0);
}

} // namespace
} // namespace VexloPlayer::detail
