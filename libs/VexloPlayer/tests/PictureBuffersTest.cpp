/*
 * Checks when a picture's memory may be written again, by comparing the addresses of the pixels
 * before and after. The same rule is tried at three levels: the store of buffers, the conversion
 * of a frame into a given target, and the converter that works on other threads. QImage shares its
 * pixels between copies, so each test holds or drops a copy to play the part of the renderer.
 * Solid colours then show whether a held picture kept its content.
 */
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "software/LatestFrameImage.h"
#include "software/PictureBuffers.h"
#include "software/VideoPicture.h"

namespace VexloPlayer::detail {
namespace {

using namespace std::chrono_literals;

const QSize pictureSize(64, 32);

/// A frame of one colour, laid out as the decoder's BGRX pictures are.
QVideoFrame solidFrame(QColor colour, QSize size = pictureSize)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < size.height(); ++y) {
        // Rows are found through bytesPerLine, since a mapped frame may pad its rows beyond the 64
        // * 4 = 256 bytes that the pixels of the default size need.
        auto* row = frame.bits(0) + static_cast<std::ptrdiff_t>(y) * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            const unsigned char pixel[] = {static_cast<unsigned char>(colour.blue()),
                                           static_cast<unsigned char>(colour.green()),
                                           static_cast<unsigned char>(colour.red()), 0xFF};
            std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, pixel, sizeof pixel);
        }
    }
    frame.unmap();
    return frame;
}

TEST(PictureBuffersTest, AnImageIsHandedOutAgainOnlyOnceNothingElseHoldsIt)
{
    PictureBuffers buffers;
    QImage shown = buffers.take(pictureSize);
    ASSERT_FALSE(shown.isNull());
    // constBits reads the address without detaching; bits() on a shared image would copy the
    // pixels and change the very address being compared.
    const uchar* first = shown.constBits();
    buffers.keep(shown);

    // The picture on screen (or the renderer's texture of it) still holds the first image.
    QImage next = buffers.take(pictureSize);
    EXPECT_NE(next.constBits(), first);
    buffers.keep(next);

    // This drops the test's own reference to the first image. The second is still held by `next`,
    // so the first is the only one free to be handed out.
    shown = QImage();
    EXPECT_EQ(buffers.take(pictureSize).constBits(), first) << "released, it is written again";
}

TEST(PictureBuffersTest, APictureIsWrittenIntoAFreeTargetAndNeverIntoOneStillHeld)
{
    const QVideoFrame blue = solidFrame(Qt::blue);
    struct Case {
        const char* name;
        bool held;
        QSize targetSize;
        bool written;
    };
    const Case cases[] = {
        {"a free target of the picture's size", false, pictureSize, true},
        {"a target the renderer still holds", true, pictureSize, false},
        {"a target of another size", false, QSize(32, 32), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage target = toImage(solidFrame(Qt::red, c.targetSize));
        ASSERT_FALSE(target.isNull());
        // Taken before the target is moved away below, to tell afterwards whether the result lies
        // in the same memory.
        const uchar* bits = target.constBits();
        // A copy shares the target's pixels and so counts as a second holder; an empty image holds
        // nothing.
        QImage holder = c.held ? target : QImage();

        // The move matters: a copy left in `target` would itself hold the pixels, and the free
        // target would look like a held one.
        const QImage image = toImage(blue, std::move(target));
        ASSERT_EQ(image.size(), pictureSize);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue));
        EXPECT_EQ(image.constBits() == bits, c.written);
        if (c.held) {
            EXPECT_EQ(holder.pixelColor(5, 5), QColor(Qt::red)) << "the held picture keeps its pixels";
        }
    }
}

/// The converter's pictures, waited for on this thread (the conversions run on Qt's pool).
class ConvertedPictures {
public:
    // The callback only counts and wakes the waiter; the picture itself is fetched by convert()
    // through latest().
    ConvertedPictures()
        : m_images(LatestFrameImage::make([this] {
              const std::scoped_lock lock(m_mutex);
              ++m_converted;
              m_changed.notify_all();
          }))
    {}
    // Stopped before the members go, as the callback uses the mutex, the condition and the count.
    ~ConvertedPictures() { m_images->stop(); }
    ConvertedPictures(const ConvertedPictures&) = delete;
    ConvertedPictures& operator=(const ConvertedPictures&) = delete;

    LatestFrameImage::Picture convert(const QVideoFrame& frame)
    {
        std::unique_lock lock(m_mutex);
        // The count to wait for is fixed before the frame is offered, so a conversion that ends
        // before the wait begins is still seen: with none done yet it waits for 1, and finds it
        // reached. The lock is let go during offer() because the callback takes the same mutex.
        const int wanted = m_converted + 1;
        lock.unlock();
        m_images->offer(frame);
        lock.lock();
        EXPECT_TRUE(m_changed.wait_for(lock, 30s, [&] { return m_converted >= wanted; }));
        lock.unlock();
        return m_images->latest();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_converted = 0;
    // Declared last, so that what the callback uses is built before the converter and destroyed
    // after it.
    std::shared_ptr<LatestFrameImage> m_images;
};

TEST(PictureBuffersTest, TheConverterReusesAPictureOnlyOnceItIsNoLongerShown)
{
    ConvertedPictures pictures;
    QImage shown = pictures.convert(solidFrame(Qt::red)).image;
    const uchar* first = shown.constBits();

    // The red picture is still drawn while the blue one converts.
    QImage next = pictures.convert(solidFrame(Qt::blue)).image;
    EXPECT_NE(next.constBits(), first);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(next.pixelColor(1, 1), QColor(Qt::blue));

    // Red is let go; blue is still the latest picture: green goes where red was.
    shown = QImage();
    // The test's copy of blue goes too, but the converter still has blue as its latest picture, so
    // its memory is not free.
    next = QImage();
    const QImage green = pictures.convert(solidFrame(Qt::green)).image;
    EXPECT_EQ(green.constBits(), first);
    EXPECT_EQ(green.pixelColor(1, 1), QColor(Qt::green));
}

} // namespace
} // namespace VexloPlayer::detail
