/*
 * Checks a meter that rates reception as packets received against packets expected from a sample
 * rate. It can be asked directly, or it can report to a delegate each period from the timer thread
 * and then start a new window. Virtual time makes the windows exact.
 */
#include <vector>

#include <gtest/gtest.h>

#include "SignalQuality.h"
#include "SignalQualityDelegate.h"
#include "TimerManager.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

struct PercentageCase {
    const char* name;
    float sampleRate;
    int packets;
    std::chrono::milliseconds elapsed;
    float expected;
};

TEST(SignalQualityTest, PercentageOfExpectedPacketsInWholeSeconds)
{
    // Only whole seconds count: 3500 ms at 4 per second expects 12 packets, so 7 give 58.3 %. At
    // 900 ms nothing is expected yet and the result is 100 %.
    const PercentageCase cases[] = {
        {"partial", 4.0F, 7, 3500ms, 7.0F / 12.0F * 100.0F},
        {"first second counts as full", 2.0F, 1, 900ms, 100.0F},
        {"more than expected is limited", 1.0F, 10, 2000ms, 100.0F},
        {"no packet", 2.0F, 0, 3000ms, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<VirtualClock>();
        SignalQuality meter(clock, c.sampleRate);
        meter.reset();
        meter.registerPackets(c.packets);
        clock->advance(c.elapsed);
        EXPECT_NEAR(meter.getPercentage(), c.expected, 0.01F);
    }
}

class Collector final : public SignalQualityDelegate {
public:
    void setSignalQuality(float percentage) override
    {
        // Runs on the timer thread. The value is stored under the signal's lock, which the waiting
        // test thread uses as well.
        reports.notify([&] { values.push_back(percentage); });
    }
    test::Signal reports;
    std::vector<float> values; // guarded by reports
};

TEST(SignalQualityTest, ReportsEveryPeriodOnTheTimerThreadAndRestartsTheWindow)
{
    auto clock = std::make_shared<VirtualClock>();
    TimerManager timers(clock);
    Collector collector;
    {
        SignalQuality meter(clock, 2.0F);
        meter.subscribeSignalQuality(&collector);
        EXPECT_FALSE(meter.notificationsActive());
        meter.setMeasurePeriod(&timers, 5);
        EXPECT_TRUE(meter.notificationsActive());
        meter.registerPackets(5); // 5 of the 10 expected in 5 s
        clock->advance(5s);
        // Waits for the first report before adding packets. Otherwise the next 10 could still fall
        // into the first window and spoil both results.
        ASSERT_TRUE(collector.reports.waitFor([&] { return collector.values.size() == 1; }));
        meter.registerPackets(10); // a full second window
        clock->advance(5s);
        ASSERT_TRUE(collector.reports.waitFor([&] { return collector.values.size() == 2; }));
        // A null timer manager cancels the pending timer, so none is left to call the meter after
        // it goes out of scope.
        meter.setMeasurePeriod(nullptr, 5); // reports stop
        EXPECT_EQ(timers.size(), 0U);
    }
    // Two more periods pass without a meter. Draining first ensures that a stray report would have
    // arrived before the values are compared.
    clock->advance(10s);
    ASSERT_TRUE(test::drain(timers));
    std::lock_guard guard(collector.reports.mutex());
    EXPECT_EQ(collector.values, (std::vector<float>{50.0F, 100.0F}));
}

} // namespace
