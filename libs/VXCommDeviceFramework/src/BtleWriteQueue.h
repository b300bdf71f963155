#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "BTLEMsg.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// The serialized Bluetooth LE writes of one device: one write in flight; the next leaves when
/// the previous one was answered or, unanswered, once 500 ms have passed since it left. A new
/// write replaces a queued one of the same command, service and characteristic in its place, so a
/// burst of updates costs one write per answer. The command is the message's `command()` as it is
/// queued (a vendor message's own kind; the stored copy keeps only the bytes, whose first byte may
/// be scrambled). Holds message copies only, never a profile.
/// Thread contract: any thread; one lock guards the queue and the pacing state.
class BtleWriteQueue {
public:
    static constexpr std::chrono::milliseconds kPacing{500};

    /// Queues (or coalesces) a write.
    void enqueue(const BTLEMsg& message);
    struct Turn {
        std::optional<BTLEMsg> message; ///< the write to send now, if any
        bool pending = false;           ///< writes still wait after this turn
    };
    /// Takes the front write when the previous one was answered or its 500 ms passed.
    [[nodiscard]] Turn next(Clock::time_point now);
    /// The write in flight was answered (successfully or not) or could not be started.
    void writeFinished();
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const { return size() == 0; }

private:
    struct Queued {
        BTLEMsg message;
        int command = 0; ///< decided when queued
    };

    mutable std::mutex m_mutex;
    std::deque<Queued> m_queue;
    std::optional<Clock::time_point> m_lastTxTime;
    bool m_txReady = true;
};

} // namespace VXCommDeviceFramework
