#include "VideoPicture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace VexloPlayer::detail {

namespace {

/// Luma and chroma to RGB in 16.16 fixed point, for one colour space and range.
struct YuvToRgb {
    int lumaOffset = 16;
    std::int32_t luma = 0;
    std::int32_t redFromV = 0;
    std::int32_t greenFromU = 0;
    std::int32_t greenFromV = 0;
    std::int32_t blueFromU = 0;

    static YuvToRgb make(const VideoPicture& picture)
    {
        auto space = picture.colorSpace;
        if (space == QVideoFrameFormat::ColorSpace_Undefined) {
            space = picture.height > 576 ? QVideoFrameFormat::ColorSpace_BT709 : QVideoFrameFormat::ColorSpace_BT601;
        }
        // The luma weights of red and blue.
        double kr = 0.299;
        double kb = 0.114;
        if (space == QVideoFrameFormat::ColorSpace_BT709) {
            kr = 0.2126;
            kb = 0.0722;
        } else if (space == QVideoFrameFormat::ColorSpace_BT2020) {
            kr = 0.2627;
            kb = 0.0593;
        }
        const double kg = 1.0 - kr - kb;
        const bool full = picture.colorRange == QVideoFrameFormat::ColorRange_Full;
        // Video range: luma 16-235, chroma 16-240 around 128.
        const double lumaScale = full ? 1.0 : 255.0 / 219.0;
        const double chromaScale = full ? 1.0 : 255.0 / 224.0;
        const auto fixed = [](double value) { return static_cast<std::int32_t>(std::lround(value * 65536.0)); };
        YuvToRgb table;
        table.lumaOffset = full ? 0 : 16;
        table.luma = fixed(lumaScale);
        table.redFromV = fixed(chromaScale * 2.0 * (1.0 - kr));
        table.blueFromU = fixed(chromaScale * 2.0 * (1.0 - kb));
        table.greenFromU = fixed(chromaScale * 2.0 * (1.0 - kb) * kb / kg);
        table.greenFromV = fixed(chromaScale * 2.0 * (1.0 - kr) * kr / kg);
        return table;
    }

    /// One chroma sample's share of each channel, for the pixels that share it.
    struct Chroma {
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
    };

    [[nodiscard]] Chroma chroma(int u, int v) const
    {
        const int cu = u - 128;
        const int cv = v - 128;
        return {redFromV * cv, -greenFromU * cu - greenFromV * cv, blueFromU * cu};
    }

    [[nodiscard]] std::uint32_t rgb(int y, Chroma shares) const
    {
        const std::int32_t base = (y - lumaOffset) * luma + 32768;
        const auto channel = [](std::int32_t value) {
            return static_cast<std::uint32_t>(std::clamp(value >> 16, 0, 255));
        };
        return 0xFF000000U | (channel(base + shares.red) << 16) | (channel(base + shares.green) << 8) |
               channel(base + shares.blue);
    }

    [[nodiscard]] std::uint32_t rgb(int y, int u, int v) const { return rgb(y, chroma(u, v)); }
};

/// Where one row's samples start; how far apart they are depends on the format.
struct RowLayout {
    const unsigned char* luma = nullptr;
    const unsigned char* u = nullptr;
    const unsigned char* v = nullptr;
};

/// Whether `plane` holds `rows` rows of `rowBytes` each at its stride.
bool holds(const VideoPicture::Plane& plane, int rowBytes, int rows)
{
    if (!plane.data || plane.stride < rowBytes || rows <= 0) {
        return false;
    }
    const auto needed = static_cast<std::size_t>(plane.stride) * static_cast<std::size_t>(rows - 1) +
                        static_cast<std::size_t>(rowBytes);
    return needed <= plane.size;
}

const unsigned char* row(const VideoPicture::Plane& plane, int index)
{
    return plane.data + static_cast<std::ptrdiff_t>(plane.stride) * index;
}

/// Byte offsets of red, green and blue in one 32-bit pixel, in memory order.
struct RgbOrder {
    int red = 0;
    int green = 0;
    int blue = 0;
};

bool rgbOrder(QVideoFrameFormat::PixelFormat format, RgbOrder& order)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        order = {1, 2, 3};
        return true;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        order = {2, 1, 0};
        return true;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        order = {3, 2, 1};
        return true;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        order = {0, 1, 2};
        return true;
    default:
        return false;
    }
}

/// An RGB32 image of the picture's size, each row written by `fill(y, row)`: `target` when it is
/// one that nothing else holds (written without a copy), else a new one; null when the image
/// cannot be made.
template <class Fill>
QImage eachRow(const VideoPicture& picture, QImage target, Fill fill)
{
    const bool reusable = target.size() == QSize(picture.width, picture.height) &&
                          target.format() == QImage::Format_RGB32 && target.isDetached();
    if (reusable) {
        // Its last other holder's release comes before these writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    QImage image = reusable ? std::move(target) : QImage(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < picture.height; ++y) {
        fill(y, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
    return image;
}

QImage fromRgb(const VideoPicture& picture, RgbOrder order, QImage target)
{
    const auto& plane = picture.planes[0];
    if (!holds(plane, picture.width * 4, picture.height)) {
        return {};
    }
    return eachRow(picture, std::move(target), [&](int y, std::uint32_t* pixels) {
        const unsigned char* source = row(plane, y);
        for (int x = 0; x < picture.width; ++x, source += 4) {
            pixels[x] = 0xFF000000U | (std::uint32_t{source[order.red]} << 16) |
                        (std::uint32_t{source[order.green]} << 8) | std::uint32_t{source[order.blue]};
        }
    });
}

QImage fromGrey(const VideoPicture& picture, QImage target)
{
    const auto& plane = picture.planes[0];
    if (!holds(plane, picture.width, picture.height)) {
        return {};
    }
    const YuvToRgb table = YuvToRgb::make(picture);
    return eachRow(picture, std::move(target), [&](int y, std::uint32_t* pixels) {
        const unsigned char* source = row(plane, y);
        for (int x = 0; x < picture.width; ++x) {
            pixels[x] = table.rgb(source[x], 128, 128);
        }
    });
}

/// Each chroma sample's share of red, green and blue, written twice: once for each of the two
/// pixels it serves, so the pixel loop reads all three at the pixel's own index. Rows that share
/// their chroma (4:2:0) work it out once.
struct RowShares {
    std::vector<std::int32_t> red;
    std::vector<std::int32_t> green;
    std::vector<std::int32_t> blue;
    /// Where the chroma these shares came from starts.
    const unsigned char* from = nullptr;

    explicit RowShares(int width)
        : red(static_cast<std::size_t>(width) + 1), green(static_cast<std::size_t>(width) + 1),
          blue(static_cast<std::size_t>(width) + 1)
    {}
};

// Built twice (AVX2 and the baseline), the processor choosing at load time. Not under the thread
// sanitizer: the loader runs the choosing function while it relocates the library, before the
// sanitizer's runtime is up, and the instrumented function then crashes the process.
#if defined(__SANITIZE_THREAD__)
#define VEXLO_AVX2_CLONES
#else
#define VEXLO_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#endif

/// The shares of `count` chroma samples, `step` bytes apart, each written for two pixels (an odd
/// width's last sample writes one past the row's end, which the shares have room for). Built as
/// `pixelsOfRow` is.
template <int step>
VEXLO_AVX2_CLONES void sharesOfRow(const unsigned char* __restrict u, const unsigned char* __restrict v,
                                   std::int32_t redFromV, std::int32_t greenFromU, std::int32_t greenFromV,
                                   std::int32_t blueFromU, int count, std::int32_t* __restrict red,
                                   std::int32_t* __restrict green, std::int32_t* __restrict blue)
{
    for (int i = 0; i < count; ++i) {
        const std::int32_t cu = u[i * step] - 128;
        const std::int32_t cv = v[i * step] - 128;
        const std::int32_t r = redFromV * cv;
        const std::int32_t g = -greenFromU * cu - greenFromV * cv;
        const std::int32_t b = blueFromU * cu;
        red[2 * i] = r;
        red[2 * i + 1] = r;
        green[2 * i] = g;
        green[2 * i + 1] = g;
        blue[2 * i] = b;
        blue[2 * i + 1] = b;
    }
}

/// The row's pixels from its luma and the shares, one independent pixel per step: the compiler
/// vectorises the loop, and builds it twice (AVX2 and the baseline), the processor choosing at
/// load time. The table's figures are taken by value so nothing aliases the rows.
template <int lumaStep>
VEXLO_AVX2_CLONES void pixelsOfRow(const unsigned char* __restrict luma, const std::int32_t* __restrict red,
                                   const std::int32_t* __restrict green, const std::int32_t* __restrict blue,
                                   int lumaOffset, std::int32_t lumaScale, int width, std::uint32_t* __restrict target)
{
    const auto channel = [](std::int32_t value) {
        value >>= 16;
        value = value < 0 ? 0 : value;
        return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    };
    for (int x = 0; x < width; ++x) {
        const std::int32_t base = (luma[x * lumaStep] - lumaOffset) * lumaScale + 32768;
        target[x] =
            0xFF000000U | (channel(base + red[x]) << 16) | (channel(base + green[x]) << 8) | channel(base + blue[x]);
    }
}

/// One row of a YUV picture with chroma halved across: luma every `lumaStep` bytes, chroma every
/// `chromaStep` bytes, each chroma sample serving two pixels.
template <int lumaStep, int chromaStep>
void convertRow(const RowLayout& samples, const YuvToRgb& table, int width, RowShares& shares, std::uint32_t* target)
{
    if (samples.u != shares.from) {
        sharesOfRow<chromaStep>(samples.u, samples.v, table.redFromV, table.greenFromU, table.greenFromV,
                                table.blueFromU, (width + 1) / 2, shares.red.data(), shares.green.data(),
                                shares.blue.data());
        shares.from = samples.u;
    }
    pixelsOfRow<lumaStep>(samples.luma, shares.red.data(), shares.green.data(), shares.blue.data(), table.lumaOffset,
                          table.luma, width, target);
}

/// The YUV formats with chroma halved across: checks the planes and converts row by row.
QImage fromYuv(const VideoPicture& picture, QImage target)
{
    const int width = picture.width;
    const int height = picture.height;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const auto& planes = picture.planes;
    // Per format: whether the planes hold it, and where row y's samples are.
    bool fits = false;
    RowLayout (*layout)(const VideoPicture&, int) = nullptr;
    switch (picture.format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12:
        fits = holds(planes[0], width, height) && holds(planes[1], chromaWidth, chromaHeight) &&
               holds(planes[2], chromaWidth, chromaHeight);
        layout = [](const VideoPicture& p, int y) {
            const bool swapped = p.format == QVideoFrameFormat::Format_YV12;
            const auto* first = row(p.planes[1], y / 2);
            const auto* second = row(p.planes[2], y / 2);
            return RowLayout{row(p.planes[0], y), swapped ? second : first, swapped ? first : second};
        };
        break;
    case QVideoFrameFormat::Format_YUV422P:
        fits = holds(planes[0], width, height) && holds(planes[1], chromaWidth, height) &&
               holds(planes[2], chromaWidth, height);
        layout = [](const VideoPicture& p, int y) {
            return RowLayout{row(p.planes[0], y), row(p.planes[1], y), row(p.planes[2], y)};
        };
        break;
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
        fits = holds(planes[0], width, height) && holds(planes[1], chromaWidth * 2, chromaHeight);
        layout = [](const VideoPicture& p, int y) {
            const auto* chroma = row(p.planes[1], y / 2);
            const bool swapped = p.format == QVideoFrameFormat::Format_NV21;
            return RowLayout{row(p.planes[0], y), swapped ? chroma + 1 : chroma, swapped ? chroma : chroma + 1};
        };
        break;
    case QVideoFrameFormat::Format_YUYV:
        fits = holds(planes[0], chromaWidth * 4, height);
        layout = [](const VideoPicture& p, int y) {
            const auto* line = row(p.planes[0], y);
            return RowLayout{line, line + 1, line + 3};
        };
        break;
    case QVideoFrameFormat::Format_UYVY:
        fits = holds(planes[0], chromaWidth * 4, height);
        layout = [](const VideoPicture& p, int y) {
            const auto* line = row(p.planes[0], y);
            return RowLayout{line + 1, line, line + 2};
        };
        break;
    default:
        return {};
    }
    if (!fits) {
        return {};
    }
    const YuvToRgb table = YuvToRgb::make(picture);
    RowShares shares(width);
    const auto rows = [&]<int lumaStep, int chromaStep>() {
        return eachRow(picture, std::move(target), [&](int y, std::uint32_t* pixels) {
            convertRow<lumaStep, chromaStep>(layout(picture, y), table, width, shares, pixels);
        });
    };
    // The steps as constants, so each layout's loop is compiled for its own.
    if (picture.format == QVideoFrameFormat::Format_YUYV || picture.format == QVideoFrameFormat::Format_UYVY) {
        return rows.operator()<2, 4>();
    }
    if (picture.format == QVideoFrameFormat::Format_NV12 || picture.format == QVideoFrameFormat::Format_NV21) {
        return rows.operator()<1, 2>();
    }
    return rows.operator()<1, 1>();
}

} // namespace

QImage toImage(const VideoPicture& picture, QImage target)
{
    if (picture.width <= 0 || picture.height <= 0) {
        return {};
    }
    if (RgbOrder order; rgbOrder(picture.format, order)) {
        return fromRgb(picture, order, std::move(target));
    }
    if (picture.format == QVideoFrameFormat::Format_Y8) {
        return fromGrey(picture, std::move(target));
    }
    return fromYuv(picture, std::move(target));
}

QImage toImage(const QVideoFrame& frame, QImage target)
{
    QVideoFrame mapped = frame;
    if (!mapped.isValid() || !mapped.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    VideoPicture picture;
    picture.format = mapped.pixelFormat();
    picture.width = mapped.width();
    picture.height = mapped.height();
    picture.colorSpace = mapped.surfaceFormat().colorSpace();
    picture.colorRange = mapped.surfaceFormat().colorRange();
    const int planes = std::min(mapped.planeCount(), static_cast<int>(picture.planes.size()));
    for (int index = 0; index < planes; ++index) {
        picture.planes[static_cast<std::size_t>(index)] = {
            mapped.bits(index), mapped.bytesPerLine(index),
            static_cast<std::size_t>(std::max(0, mapped.mappedBytes(index)))};
    }
    QImage image = toImage(picture, std::move(target));
    mapped.unmap();
    return image;
}

} // namespace VexloPlayer::detail
