/*
 * Hands video frames from the thread that offers them to one pool task, which goes on converting
 * until none is waiting. `m_waiting` holds at most one frame and `m_converting` tells that a task
 * is under way; both change only under `m_mutex`, while the conversion itself runs outside it. A
 * finished picture is stored for latest() first and announced through `m_converted` second.
 */
#include "LatestFrameImage.h"

#include <utility>

#include <QThreadPool>

#include "VideoPicture.h"

namespace VexloPlayer::detail {

std::shared_ptr<LatestFrameImage> LatestFrameImage::make(std::function<void()> converted)
{
    return std::shared_ptr<LatestFrameImage>(new LatestFrameImage(std::move(converted)));
}

LatestFrameImage::LatestFrameImage(std::function<void()> converted) : m_converted(std::move(converted)) {}

void LatestFrameImage::offer(const QVideoFrame& frame)
{
    std::scoped_lock lock(m_mutex);
    m_waiting = frame;
    if (m_converting) {
        return;
    }
    m_converting = true;
    // The task owns a share of this object, which therefore outlives the conversion even when its
    // other owners let go.
    QThreadPool::globalInstance()->start([self = shared_from_this()] { self->convertWaiting(); });
}

LatestFrameImage::Picture LatestFrameImage::latest() const
{
    std::scoped_lock lock(m_mutex);
    return m_latest;
}

void LatestFrameImage::stop()
{
    std::scoped_lock lock(m_mutex);
    m_converted = nullptr;
    m_waiting.reset();
}

void LatestFrameImage::convertWaiting()
{
    for (;;) {
        std::optional<QVideoFrame> frame;
        {
            std::scoped_lock lock(m_mutex);
            // Finding nothing and clearing the flag share one lock: a frame offered meanwhile is
            // either seen here or starts a new task.
            if (!m_waiting) {
                m_converting = false;
                return;
            }
            frame = std::exchange(m_waiting, std::nullopt);
        }
        QImage image = toImage(*frame, m_buffers.take(frame->size()));
        m_buffers.keep(image);
        const auto duration = frame->startTime() >= 0 && frame->endTime() > frame->startTime()
                                  ? std::chrono::microseconds(frame->endTime() - frame->startTime())
                                  : std::chrono::microseconds(0);
        // The frame's buffer goes back to the decoder before the lock is taken.
        frame.reset();
        std::scoped_lock lock(m_mutex);
        if (!m_converted) {
            continue;
        }
        m_latest = Picture{std::move(image), m_latest.number + 1, duration};
        // Called under the lock, so stop() waits for a call under way.
        m_converted();
    }
}

} // namespace VexloPlayer::detail
