#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QImage>
#include <QVideoFrame>

#include "PictureBuffers.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// The latest frame of a video as an image, converted on Qt's thread pool so a large picture
/// costs the thread that receives it nothing. A frame that arrives while another converts
/// replaces any frame still waiting: a slow conversion drops pictures instead of falling behind.
/// An invalid frame (the video stopped) clears the image. The images are written into a few
/// buffers of the picture's size, each reused once the picture it held is no longer shown.
/// Thread contract: every member from any thread; `converted` runs on a pool thread under this
/// object's lock (so it must not call back into it), and never after stop() has returned.
class LatestFrameImage final : public std::enable_shared_from_this<LatestFrameImage> {
public:
    struct Picture {
        QImage image;
        /// Counts the conversions: a new number is a new picture.
        std::uint64_t number = 0;
        /// How long the frame is shown, as the decoder tells (end time less start time); zero
        /// when it does not.
        std::chrono::microseconds duration{0};
    };

    [[nodiscard]] VEXLOPLAYER_EXPORT static std::shared_ptr<LatestFrameImage> make(std::function<void()> converted);

    VEXLOPLAYER_EXPORT void offer(const QVideoFrame& frame);
    [[nodiscard]] VEXLOPLAYER_EXPORT Picture latest() const;
    /// No `converted` call starts after this returns; one under way has ended.
    VEXLOPLAYER_EXPORT void stop();

private:
    explicit LatestFrameImage(std::function<void()> converted);
    void convertWaiting();

    mutable std::mutex m_mutex;
    std::function<void()> m_converted;
    std::optional<QVideoFrame> m_waiting;
    bool m_converting = false;
    Picture m_latest;
    /// Only the one conversion under way (`m_converting`) touches it.
    PictureBuffers m_buffers;
};

} // namespace VexloPlayer::detail
