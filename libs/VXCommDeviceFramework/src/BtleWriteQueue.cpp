#include "BtleWriteQueue.h"

#include <algorithm>

namespace VXCommDeviceFramework {

void BtleWriteQueue::enqueue(const BTLEMsg& message)
{
    std::lock_guard guard(m_mutex);
    const auto same = std::ranges::find_if(m_queue, [&](const BTLEMsg& queued) {
        return queued.command() == message.command() && queued.serviceType() == message.serviceType() &&
               queued.characteristicType() == message.characteristicType();
    });
    if (same != m_queue.end()) {
        *same = message;
    } else {
        m_queue.push_back(message);
    }
}

BtleWriteQueue::Turn BtleWriteQueue::next(Clock::time_point now)
{
    std::lock_guard guard(m_mutex);
    if (m_lastTxTime && now - *m_lastTxTime >= kPacing) {
        m_txReady = true;
    }
    Turn turn;
    if (m_txReady && !m_queue.empty()) {
        turn.message = std::move(m_queue.front());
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
