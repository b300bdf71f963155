/*
 * Writes enter through enqueue and leave from the front through next, which closes the send gate;
 * writeFinished reopens it early.
 */
#include "BtleWriteQueue.h"

#include <algorithm>

namespace VXCommDeviceFramework {

void BtleWriteQueue::enqueue(const BTLEMsg& message)
{
    // Asked of the caller's message: a copy is a plain message, without a vendor message's kind.
    Queued entry{message, message.command()};
    std::lock_guard guard(m_mutex);
    const auto same = std::ranges::find_if(m_queue, [&](const Queued& queued) {
        return queued.command == entry.command && queued.message.serviceType() == message.serviceType() &&
               queued.message.characteristicType() == message.characteristicType();
    });
    // Overwriting in place keeps the queue position, so a write that is updated constantly is not
    // pushed behind the others.
    if (same != m_queue.end()) {
        *same = std::move(entry);
    } else {
        m_queue.push_back(std::move(entry));
    }
}

BtleWriteQueue::Turn BtleWriteQueue::next(Clock::time_point now)
{
    std::lock_guard guard(m_mutex);
    // The wait counts from the last send: after a write at 0 ms, an unanswered queue yields
    // nothing at 499 ms and the next write at 500 ms. Before the first send there is no time to
    // compare, and the gate starts open.
    if (m_lastTxTime && now - *m_lastTxTime >= kPacing) {
        m_txReady = true;
    }
    Turn turn;
    if (m_txReady && !m_queue.empty()) {
        turn.message = std::move(m_queue.front().message);
        m_queue.pop_front();
        m_txReady = false;
        m_lastTxTime = now;
    }
    turn.pending = !m_queue.empty();
    return turn;
}

void BtleWriteQueue::writeFinished()
{
    std::lock_guard guard(m_mutex);
    m_txReady = true;
}

std::size_t BtleWriteQueue::size() const
{
    std::lock_guard guard(m_mutex);
    return m_queue.size();
}

} // namespace VXCommDeviceFramework
