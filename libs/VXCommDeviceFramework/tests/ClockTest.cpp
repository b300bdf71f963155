/*
 * Checks that virtual time never runs backwards: a negative step and a jump to an earlier point
 * both leave the clock where it was.
 */
#include <gtest/gtest.h>

#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

TEST(VirtualClockTest, MovesOnlyForward)
{
    VirtualClock clock;
    const auto start = clock.now();
    clock.advance(std::chrono::milliseconds{-5});
    EXPECT_EQ(clock.now(), start);
    clock.advance(std::chrono::seconds{15});
    EXPECT_EQ(clock.now() - start, std::chrono::seconds{15});
    clock.advanceTo(start);
    EXPECT_EQ(clock.now() - start, std::chrono::seconds{15});
}
