#include <gtest/gtest.h>

#include "BtleWriteQueue.h"

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

BTLEMsg write(std::uint8_t command, std::uint8_t value,
              BTLECharacteristicUUID characteristic = CHAR_DEZEDOZ_MACHINE_CONTROL_POINT)
{
    const std::uint8_t bytes[] = {command, value};
    return {SERVICE_DEZEDOZ_MACHINE, characteristic, bytes, 2, false};
}

TEST(BtleWriteQueueTest, OneWriteInFlightPacedBy500Ms)
{
    BtleWriteQueue queue;
    const Clock::time_point t0{std::chrono::hours{1}};
    queue.enqueue(write(0x05, 1));
    queue.enqueue(write(0x11, 2));
    auto first = queue.next(t0);
    ASSERT_TRUE(first.message);
    EXPECT_EQ(first.message->command(), 0x05);
    EXPECT_TRUE(first.pending);
    EXPECT_FALSE(queue.next(t0 + 499ms).message); // unanswered, not yet 500 ms
    auto second = queue.next(t0 + 500ms);         // unanswered write gives way after 500 ms
    ASSERT_TRUE(second.message);
    EXPECT_EQ(second.message->command(), 0x11);
    EXPECT_FALSE(second.pending);
}

TEST(BtleWriteQueueTest, AnAnswerLetsTheNextWriteGoAtOnce)
{
    BtleWriteQueue queue;
    const Clock::time_point t0{std::chrono::hours{1}};
    queue.enqueue(write(0x05, 1));
    queue.enqueue(write(0x11, 2));
    ASSERT_TRUE(queue.next(t0).message);
    queue.writeFinished();
    EXPECT_TRUE(queue.next(t0 + 10ms).message);
}

TEST(BtleWriteQueueTest, SameCommandReplacesTheQueuedOneInPlace)
{
    BtleWriteQueue queue;
    const Clock::time_point t0{std::chrono::hours{1}};
    ASSERT_TRUE((queue.enqueue(write(0x01, 0)), queue.next(t0).message)); // one in flight
    queue.enqueue(write(0x05, 100));
    queue.enqueue(write(0x11, 7));
    queue.enqueue(write(0x05, 200));                     // replaces 100 at its place
    queue.enqueue(write(0x05, 250, CHAR_VEXLO_COMMAND)); // another characteristic: kept
    EXPECT_EQ(queue.size(), 3U);
    queue.writeFinished();
    auto next = queue.next(t0 + 1ms);
    ASSERT_TRUE(next.message);
    EXPECT_EQ(next.message->command(), 0x05);
    EXPECT_EQ(next.message->u8(1), 200);
    queue.writeFinished();
    EXPECT_EQ(queue.next(t0 + 2ms).message->command(), 0x11);
}

} // namespace
