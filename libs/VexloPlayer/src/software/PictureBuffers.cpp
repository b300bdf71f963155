#include "PictureBuffers.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace VexloPlayer::detail {

QImage PictureBuffers::take(QSize size)
{
    if (size.isEmpty()) {
        return {};
    }
    // Only the pool's own reference left: no picture, texture or copy of one holds the image, and
    // none can come (nothing else can copy what it does not hold).
    const auto free = std::ranges::find_if(
        m_images, [size](const QImage& image) { return image.size() == size && image.isDetached(); });
    if (free != m_images.end()) {
        // The last holder's release (on the render thread, say) comes before the new writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        QImage image = std::move(*free);
        m_images.erase(free);
        return image;
    }
    return QImage(size, QImage::Format_RGB32);
}

void PictureBuffers::keep(const QImage& image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32) {
        return;
    }
    std::erase_if(m_images, [&image](const QImage& kept) { return kept.size() != image.size(); });
    if (m_images.size() < kept) {
        m_images.push_back(image);
    }
}

} // namespace VexloPlayer::detail
