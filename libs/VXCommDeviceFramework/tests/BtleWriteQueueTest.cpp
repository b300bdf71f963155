/*
 * Drives the queue that paces Bluetooth writes with hand-made time points, so no test has to wait
 * in real time. A write is enqueued, next(now) hands out at most one, and the following one is
 * released by writeFinished() or by 500 ms going by. A waiting write can be replaced by a later
 * one of its kind, but one already handed out is out of reach. The tests on merging therefore put
 * a write in flight first, so that the writes under test have to wait together.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BtleWriteQueue.h"
#include "profiles/BTLEMsgKinetic.h"

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

// The command goes into byte 0, which command() reads back, and the value into byte 1, read with
// u8(1). Two writes replace one another only on the same characteristic, so pass another one to
// keep them apart.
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
    // `pending` tells whether more writes wait behind the one handed out: true here because 0x11
    // is still queued, false below once nothing is left.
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
    // 10 ms is far below the 500 ms limit, so only the answer can have released this write.
    EXPECT_TRUE(queue.next(t0 + 10ms).message);
}

TEST(BtleWriteQueueTest, SameCommandReplacesTheQueuedOneInPlace)
{
    BtleWriteQueue queue;
    const Clock::time_point t0{std::chrono::hours{1}};
    // The comma operator enqueues first and then takes the write out, all within one assertion.
    ASSERT_TRUE((queue.enqueue(write(0x01, 0)), queue.next(t0).message)); // one in flight
    queue.enqueue(write(0x05, 100));
    queue.enqueue(write(0x11, 7));
    queue.enqueue(write(0x05, 200));                     // replaces 100 at its place
    queue.enqueue(write(0x05, 250, CHAR_VEXLO_COMMAND)); // another characteristic: kept
    // Of the four writes enqueued since, 200 took the place of 100, which leaves 0x05/200, 0x11/7
    // and 0x05/250 on the other characteristic. The write in flight is not counted.
    EXPECT_EQ(queue.size(), 3U);
    queue.writeFinished();
    auto next = queue.next(t0 + 1ms);
    ASSERT_TRUE(next.message);
    EXPECT_EQ(next.message->command(), 0x05);
    EXPECT_EQ(next.message->u8(1), 200);
    queue.writeFinished();
    EXPECT_EQ(queue.next(t0 + 2ms).message->command(), 0x11);
}

/// This suite's own table and mask: each entry is its index plus one.
BTLEMsgKinetic::Cipher kineticCipher()
{
    BTLEMsgKinetic::Cipher cipher;
    for (std::size_t i = 0; i < cipher.table.size(); ++i) {
        cipher.table[i] = static_cast<std::uint8_t>((i + 1) & 0xFF);
    }
    cipher.seedMask = 0x3C;
    return cipher;
}

std::shared_ptr<BTLEMsg> kinetic(int type, std::vector<int> values, std::uint8_t seed)
{
    // Each message gets the same cipher, so whether two of them share a first byte comes down to
    // their seeds.
    return std::make_shared<BTLEMsgKinetic>(type, values, seed, kineticCipher());
}

std::shared_ptr<BTLEMsg> plain(std::uint8_t command, std::uint8_t value)
{
    return std::make_shared<BTLEMsg>(write(command, value));
}

// Whether a second write merges into a queued first one is decided by the kind each had when it
// was queued: a Kinetic command's first byte depends only on its seed, so two commands of
// different kinds sent with one seed share it and must both leave.
TEST(BtleWriteQueueTest, MergesOnlyWritesOfTheSameKind)
{
    struct Case {
        const char* name;
        std::shared_ptr<BTLEMsg> first; // held whole, as a profile hands its message to its device
        std::shared_ptr<BTLEMsg> second;
        bool sameFirstByte;
        bool merged;
    };
    const std::vector<Case> cases{
        {"kinetic target power and simulation, one seed", kinetic(BTLEMsgKinetic::kTargetPower, {200}, 0x41),
         kinetic(BTLEMsgKinetic::kSimulation, {75, 4, 510, 250, 0}, 0x41), true, false},
        {"kinetic target power and basic resistance, one seed", kinetic(BTLEMsgKinetic::kTargetPower, {200}, 0x07),
         kinetic(BTLEMsgKinetic::kBasicResistance, {30}, 0x07), true, false},
        {"kinetic target powers, one seed", kinetic(BTLEMsgKinetic::kTargetPower, {200}, 0x41),
         kinetic(BTLEMsgKinetic::kTargetPower, {210}, 0x41), true, true},
        {"kinetic target powers, other seeds", kinetic(BTLEMsgKinetic::kTargetPower, {200}, 0x41),
         kinetic(BTLEMsgKinetic::kTargetPower, {210}, 0x42), false, true},
        {"target powers", plain(0x05, 100), plain(0x05, 200), true, true},
        {"other commands", plain(0x05, 100), plain(0x11, 200), false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Checks the premise of the case before the queue is involved: a pair that shares its
        // first byte by mistake, or fails to, would say nothing about merging by kind.
        ASSERT_EQ(each.first->u8(0) == each.second->u8(0), each.sameFirstByte);
        BtleWriteQueue queue;
        const Clock::time_point t0{std::chrono::hours{1}};
        queue.enqueue(write(0x01, 0));
        ASSERT_TRUE(queue.next(t0).message); // one in flight, so the two wait together
        queue.enqueue(*each.first);
        queue.enqueue(*each.second);
        ASSERT_EQ(queue.size(), each.merged ? 1U : 2U);
        using Writes = std::vector<std::vector<std::uint8_t>>;
        Writes sent;
        // Drains the queue. The first writeFinished() answers the 0x01 write and each later one
        // the write of the round before, so 1 ms steps are enough. A turn without a message ends
        // the test instead of looping forever.
        for (auto now = t0; !queue.empty();) {
            queue.writeFinished();
            now += 1ms;
            const auto turn = queue.next(now);
            ASSERT_TRUE(turn.message);
            // The bytes are copied because `turn` is gone after this round.
            sent.emplace_back(turn.message->bytes().begin(), turn.message->bytes().end());
        }
        const auto bytesOf = [](const BTLEMsg& message) {
            return std::vector<std::uint8_t>(message.bytes().begin(), message.bytes().end());
        };
        if (each.merged) {
            EXPECT_EQ(sent, (Writes{bytesOf(*each.second)})) << "the later write, in the queued one's place";
        } else {
            EXPECT_EQ(sent, (Writes{bytesOf(*each.first), bytesOf(*each.second)}));
        }
    }
}

} // namespace
