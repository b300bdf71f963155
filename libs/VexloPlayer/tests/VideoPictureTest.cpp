#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "software/VideoPicture.h"

namespace VexloPlayer::detail {
namespace {

using Format = QVideoFrameFormat::PixelFormat;

/// A plane as bytes: its rows one after another, `stride` bytes apart; bytes past a row's own
/// are padding, filled with a value no case reads as a sample.
struct PlaneBytes {
    int stride = 0;
    std::vector<std::vector<unsigned char>> rows;

    [[nodiscard]] std::vector<unsigned char> bytes() const
    {
        std::vector<unsigned char> out(rows.size() * static_cast<std::size_t>(stride), 0xEE);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            std::memcpy(out.data() + index * static_cast<std::size_t>(stride), rows[index].data(), rows[index].size());
        }
        return out;
    }
};

struct Pixel {
    int x = 0;
    int y = 0;
    QColor colour;
};

struct Case {
    std::string name;
    Format format;
    int width;
    int height;
    std::vector<PlaneBytes> planes;
    std::vector<Pixel> expected;
    QVideoFrameFormat::ColorSpace space = QVideoFrameFormat::ColorSpace_BT601;
    QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Video;
};

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// BT.601 video range: red is Y 81, U 90, V 240; blue is Y 41, U 240, V 110. A 4x2 picture whose
// left 2x2 block is red and right one blue shows whether chroma is read from the right block.
const std::vector<Pixel> redThenBlue{{0, 0, red}, {1, 1, red}, {2, 0, blue}, {3, 1, blue}};
const std::vector<unsigned char> redBlueLuma{81, 81, 41, 41};

std::vector<Case> cases()
{
    std::vector<Case> all{
        {"I420 white and black, odd size, padded rows",
         Format::Format_YUV420P,
         3,
         3,
         {{5, {{235, 16, 235}, {16, 235, 16}, {235, 235, 235}}},
          {4, {{128, 128}, {128, 128}}},
          {4, {{128, 128}, {128, 128}}}},
         {{0, 0, white}, {1, 0, black}, {0, 1, black}, {1, 1, white}, {2, 2, white}}},
        {"I420 chroma per 2x2 block",
         Format::Format_YUV420P,
         4,
         2,
         {{4, {redBlueLuma, redBlueLuma}}, {2, {{90, 240}}}, {2, {{240, 110}}}},
         redThenBlue},
        {"YV12 has V before U",
         Format::Format_YV12,
         4,
         2,
         {{4, {redBlueLuma, redBlueLuma}}, {3, {{240, 110}}}, {3, {{90, 240}}}},
         redThenBlue},
        {"NV12 interleaves U then V",
         Format::Format_NV12,
         4,
         2,
         {{7, {redBlueLuma, redBlueLuma}}, {7, {{90, 240, 240, 110}}}},
         redThenBlue},
        {"NV21 interleaves V then U",
         Format::Format_NV21,
         4,
         2,
         {{4, {redBlueLuma, redBlueLuma}}, {4, {{240, 90, 110, 240}}}},
         redThenBlue},
        {"YUV422P has a chroma row per row",
         Format::Format_YUV422P,
         4,
         2,
         {{4, {redBlueLuma, {41, 41, 81, 81}}}, {2, {{90, 240}, {240, 90}}}, {2, {{240, 110}, {110, 240}}}},
         {{0, 0, red}, {3, 0, blue}, {0, 1, blue}, {3, 1, red}}},
        {"YUYV packs Y U Y V",
         Format::Format_YUYV,
         4,
         2,
         {{10, {{81, 90, 81, 240, 41, 240, 41, 110}, {81, 90, 81, 240, 41, 240, 41, 110}}}},
         redThenBlue},
        {"UYVY packs U Y V Y, odd width",
         Format::Format_UYVY,
         3,
         1,
         {{8, {{90, 81, 240, 81, 240, 41, 110, 41}}}},
         {{0, 0, red}, {1, 0, red}, {2, 0, blue}}},
        {"Y8 is grey", Format::Format_Y8, 2, 1, {{2, {{235, 16}}}}, {{0, 0, white}, {1, 0, black}}},
        {"BT.709 video range",
         Format::Format_YUV420P,
         2,
         2,
         {{2, {{63, 63}, {63, 63}}}, {1, {{102}}}, {1, {{240}}}},
         {{1, 1, red}},
         QVideoFrameFormat::ColorSpace_BT709},
        {"BT.601 full range",
         Format::Format_YUV420P,
         2,
         2,
         {{2, {{76, 76}, {76, 76}}}, {1, {{85}}}, {1, {{255}}}},
         {{0, 0, red}},
         QVideoFrameFormat::ColorSpace_BT601,
         QVideoFrameFormat::ColorRange_Full},
        // Read as BT.709 these would be pure red; BT.601 makes them a darker red.
        {"no colour space: BT.601 at standard definition",
         Format::Format_YUV420P,
         2,
         2,
         {{2, {{63, 63}, {63, 63}}}, {1, {{102}}}, {1, {{240}}}},
         {{0, 0, QColor(233, 0, 2)}},
         QVideoFrameFormat::ColorSpace_Undefined},
        {"BGRA in memory order, padded rows",
         Format::Format_BGRA8888,
         1,
         2,
         {{6, {{0x10, 0x20, 0x30, 0x80}, {0x30, 0x20, 0x10, 0x80}}}},
         {{0, 0, QColor(0x30, 0x20, 0x10)}, {0, 1, QColor(0x10, 0x20, 0x30)}}},
        {"ARGB in memory order",
         Format::Format_ARGB8888,
         1,
         1,
         {{4, {{0x80, 0x30, 0x20, 0x10}}}},
         {{0, 0, QColor(0x30, 0x20, 0x10)}}},
        {"XBGR in memory order",
         Format::Format_XBGR8888,
         1,
         1,
         {{4, {{0x00, 0x10, 0x20, 0x30}}}},
         {{0, 0, QColor(0x30, 0x20, 0x10)}}},
        {"RGBX in memory order",
         Format::Format_RGBX8888,
         1,
         1,
         {{4, {{0x30, 0x20, 0x10, 0x00}}}},
         {{0, 0, QColor(0x30, 0x20, 0x10)}}},
    };
    // High definition without a colour space reads as BT.709: the same samples, 720 rows.
    Case tall{"no colour space: BT.709 at high definition",
              Format::Format_YUV420P,
              2,
              720,
              {{2, std::vector<std::vector<unsigned char>>(720, {63, 63})},
               {1, std::vector<std::vector<unsigned char>>(360, {102})},
               {1, std::vector<std::vector<unsigned char>>(360, {240})}},
              {{1, 719, red}},
              QVideoFrameFormat::ColorSpace_Undefined};
    all.push_back(std::move(tall));
    // Rows that share a chroma row, and the next pair with another: red above, blue below.
    all.push_back({"I420 each chroma row serves its own two rows",
                   Format::Format_YUV420P,
                   2,
                   4,
                   {{2, {{81, 81}, {81, 81}, {41, 41}, {41, 41}}}, {1, {{90}, {240}}}, {1, {{240}, {110}}}},
                   {{0, 0, red}, {1, 1, red}, {0, 2, blue}, {1, 3, blue}}});
    // Rows long enough for the vector loops, of an odd width: 18 red pixels then 17 blue.
    std::vector<unsigned char> wideLuma(18, 81);
    wideLuma.resize(35, 41);
    std::vector<unsigned char> wideChroma;
    for (int sample = 0; sample < 18; ++sample) {
        const bool left = sample < 9;
        wideChroma.push_back(left ? 90 : 240);
        wideChroma.push_back(left ? 240 : 110);
    }
    all.push_back({"NV12 rows wider than a vector, odd width",
                   Format::Format_NV12,
                   35,
                   2,
                   {{40, {wideLuma, wideLuma}}, {40, {wideChroma}}},
                   {{0, 0, red}, {8, 1, red}, {17, 1, red}, {18, 0, blue}, {25, 0, blue}, {34, 1, blue}}});
    return all;
}

/// Converts the case's planes; `shorten` takes bytes off the end of the last plane.
QImage convert(const Case& entry, std::vector<std::vector<unsigned char>>& storage, std::size_t shorten = 0)
{
    VideoPicture picture;
    picture.format = entry.format;
    picture.width = entry.width;
    picture.height = entry.height;
    picture.colorSpace = entry.space;
    picture.colorRange = entry.range;
    storage.clear();
    for (const auto& plane : entry.planes) {
        storage.push_back(plane.bytes());
    }
    for (std::size_t index = 0; index < storage.size(); ++index) {
        const bool last = index + 1 == storage.size();
        picture.planes[index] = {storage[index].data(), entry.planes[index].stride,
                                 storage[index].size() - (last ? shorten : 0)};
    }
    return toImage(picture);
}

TEST(VideoPictureTest, ConvertsEachLayoutToTheRightColours)
{
    for (const auto& entry : cases()) {
        SCOPED_TRACE(entry.name);
        std::vector<std::vector<unsigned char>> storage;
        const QImage image = convert(entry, storage);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(entry.width, entry.height));
        for (const auto& pixel : entry.expected) {
            const QColor colour = image.pixelColor(pixel.x, pixel.y);
            EXPECT_LE(std::abs(colour.red() - pixel.colour.red()), 2) << "at " << pixel.x << "," << pixel.y;
            EXPECT_LE(std::abs(colour.green() - pixel.colour.green()), 2) << "at " << pixel.x << "," << pixel.y;
            EXPECT_LE(std::abs(colour.blue() - pixel.colour.blue()), 2) << "at " << pixel.x << "," << pixel.y;
            EXPECT_EQ(colour.alpha(), 255);
        }
    }
}

TEST(VideoPictureTest, RefusesPlanesTooSmallForWhatTheyClaim)
{
    for (const auto& entry : cases()) {
        SCOPED_TRACE(entry.name);
        std::vector<std::vector<unsigned char>> storage;
        // The last plane ends one byte before its last row does.
        const auto& last = entry.planes.back();
        const std::size_t padding = static_cast<std::size_t>(last.stride) - last.rows.back().size();
        EXPECT_TRUE(convert(entry, storage, padding + 1).isNull());
    }
}

TEST(VideoPictureTest, GivesNothingForWhatItCannotRead)
{
    std::vector<unsigned char> bytes(64, 128);
    const auto picture = [&](Format format, int width, int height, int stride) {
        VideoPicture made;
        made.format = format;
        made.width = width;
        made.height = height;
        for (auto& plane : made.planes) {
            plane = {bytes.data(), stride, bytes.size()};
        }
        return made;
    };
    EXPECT_TRUE(toImage(picture(Format::Format_P010, 2, 2, 4)).isNull()) << "a format it does not read";
    EXPECT_TRUE(toImage(picture(Format::Format_Jpeg, 2, 2, 4)).isNull()) << "a compressed picture";
    EXPECT_TRUE(toImage(picture(Format::Format_YUV420P, 4, 2, 3)).isNull()) << "a stride shorter than a row";
    EXPECT_TRUE(toImage(picture(Format::Format_YUV420P, 0, 2, 4)).isNull()) << "no width";
    VideoPicture missing = picture(Format::Format_NV12, 2, 2, 2);
    missing.planes[1].data = nullptr;
    EXPECT_TRUE(toImage(missing).isNull()) << "a plane missing";
    EXPECT_FALSE(toImage(picture(Format::Format_YUV420P, 4, 2, 4)).isNull()) << "and the same picture whole";
}

TEST(VideoPictureTest, ReadsAFramesMappedPlanes)
{
    // Qt lays the frame out with its own strides; the bytes are written through the mapping.
    QVideoFrame frame(QVideoFrameFormat(QSize(4, 2), Format::Format_NV12));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < 2; ++y) {
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), redBlueLuma.data(), redBlueLuma.size());
    }
    const unsigned char chroma[] = {90, 240, 240, 110};
    std::memcpy(frame.bits(1), chroma, sizeof chroma);
    frame.unmap();

    const QImage image = toImage(frame);
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_GE(image.pixelColor(0, 1).red(), 253);
    EXPECT_GE(image.pixelColor(3, 0).blue(), 253);
    EXPECT_TRUE(toImage(QVideoFrame()).isNull());
}

} // namespace
} // namespace VexloPlayer::detail
