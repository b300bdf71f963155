/*
 * Checks the delayed hand-over on its own: a ClassStartRequest takes a class and a delay, and
 * passes the class on when the delay has run out. Only the latest pending request counts, and
 * cancelling drops it. The pending hand-over does not depend on the request object, but it does
 * need the container, which is held weakly. The test replays timed steps on a virtual clock and
 * records both what arrives and the tick at which the first one lands.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/ClassStartRequest.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/WhileAlive.h"

namespace VexloComponents {
namespace {

using namespace std::chrono_literals;

/// The rider's container as the request sees it: the owner of the one writer of the class to play.
struct Container {
    std::vector<std::string> played;
};

// The media item is null because the context string alone identifies a class here.
MediaItemAndAnalytics pick(const std::string& context)
{
    return {nullptr, {{"CONTEXT", VexloAnalytics::AnalyticsValue(context)}}};
}

std::string contextOf(const MediaItemAndAnalytics& item)
{
    return std::get<std::string>(item.analytics.at("CONTEXT").storage());
}

// Replacing restarts the wait: requests at 0 and 400 ms, both with a 1000 ms delay, give one
// hand-over at 1400 ms. Once the first has landed, a new request is a separate start and both are
// recorded.
TEST(ClassStartRequest, HandsTheClassOverAfterItsDelayOnceTheLatestRequestIsDue)
{
    struct Step {
        Dispatch::Duration at;
        std::optional<std::string> request{}; ///< a request made at `at`, with `delay`
        Dispatch::Duration delay{};
        // Cancelling 1 ms before the delay ends, at 499 of 500 ms, must still prevent the
        // hand-over.
        bool cancel = false;
        bool dropRequest = false;   ///< the screen (and its request) goes
        bool dropContainer = false; ///< the session ends
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> played; ///< by the end
        Dispatch::Duration firstAt;      ///< when the first hand-off lands (not a tick earlier)
    };
    const std::vector<Case> cases{
        {"one request lands at its delay", {{0ms, "DETAIL", 1000ms}}, {"DETAIL"}, 1000ms},
        {"the dashboard's shorter delay", {{0ms, "DASHBOARD_FEATURED", 500ms}}, {"DASHBOARD_FEATURED"}, 500ms},
        {"a second request replaces the first, at its own delay",
         {{0ms, "FIRST", 1000ms}, {400ms, "SECOND", 1000ms}},
         {"SECOND"},
         1400ms},
        {"a request after the first landed is a second start",
         {{0ms, "FIRST", 500ms}, {600ms, "SECOND", 500ms}},
         {"FIRST", "SECOND"},
         500ms},
        {"cancelled before its delay: nothing",
         {{0ms, "DASHBOARD_FEATURED", 500ms}, {.at = 499ms, .cancel = true}},
         {},
         0ms},
        {"the screen gone: the request still lands",
         {{0ms, "DETAIL", 1000ms}, {.at = 10ms, .dropRequest = true}},
         {"DETAIL"},
         1000ms},
        {"the container gone before the delay: nothing",
         {{0ms, "HISTORY", 1000ms}, {.at = 999ms, .dropContainer = true}},
         {},
         0ms},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Dispatch::VirtualTimeScheduler main;
        auto container = std::make_shared<Container>();
        // A copy kept outside the container, so it can still be read after dropContainer has
        // released the original.
        std::vector<std::string> seen;
        const auto start = main.now();
        auto request = std::make_unique<ClassStartRequest>(
            main, Reactive::whileAlive(std::weak_ptr<Container>(container),
                                       [&](Container& self, const MediaItemAndAnalytics& item) {
                                           self.played.push_back(contextOf(item));
                                           seen = self.played;
                                       }));
        std::optional<Dispatch::Duration> firstAt;
        const auto runUntil = [&](Dispatch::Duration until) {
            // Single-millisecond ticks make firstAt exact.
            while (main.now() - start < until) {
                main.advance(1ms);
                if (!firstAt && !seen.empty()) {
                    firstAt = main.now() - start;
                }
            }
        };
        for (const auto& step : testCase.steps) {
            runUntil(step.at);
            if (step.request) {
                request->request(pick(*step.request), step.delay);
            }
            if (step.cancel) {
                request->cancel();
            }
            if (step.dropRequest) {
                // The pointer is null from here on, so no later step of the case may request or
                // cancel.
                request.reset();
            }
            if (step.dropContainer) {
                container.reset();
            }
        }
        // Leaves time after the latest expected landing, 1400 ms, for an unwanted second hand-over
        // to appear.
        runUntil(3s);
        EXPECT_EQ(seen, testCase.played);
        if (!testCase.played.empty()) {
            EXPECT_EQ(firstAt, testCase.firstAt);
        }
    }
}

} // namespace
} // namespace VexloComponents
