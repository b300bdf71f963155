#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSizeF>

#include "ClassPictureItem.h"
#include "ClassPictures.h"
#include "Domain/Picture.h"
#include "support/PngPicture.h"

namespace {

using VexloCatalogue::ClassPictureItem;
using VexloCatalogue::ClassPictures;

/// What the item paints over a transparent image of its (rounded up) size.
QImage painted(ClassPictureItem& item)
{
    QImage image(int(std::ceil(item.width())), int(std::ceil(item.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

// The picture's texture is painted opaque only when every pixel is covered (the scene graph then
// draws nothing behind it and does not clear it first); the scrim darkens what is under it.
TEST(ClassPictureItemTest, PaintsOpaqueOnlyWhenNothingShowsThroughAndDarkensUnderItsScrim)
{
    const QColor opaqueStart(0x3a, 0x3f, 0x4b);
    const QColor opaqueEnd(0x1b, 0x1d, 0x22);
    struct Case {
        std::string name;
        QColor start;
        QColor end;
        bool circular;
        QColor scrim;
        bool opaque;
    };
    const Case cases[] = {
        {"opaque placeholder", opaqueStart, opaqueEnd, false, Qt::transparent, true},
        {"opaque placeholder under a scrim", opaqueStart, opaqueEnd, false, QColor(0, 0, 0, 128), true},
        {"translucent placeholder end", opaqueStart, QColor(255, 255, 255, 77), false, Qt::transparent, false},
        {"cut round", opaqueStart, opaqueEnd, true, Qt::transparent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClassPictureItem item;
        item.setPlaceholderStart(c.start);
        item.setPlaceholderEnd(c.end);
        item.setCircular(c.circular);
        item.setScrim(c.scrim);
        // A fractional size: the texture's last row and column are only partly inside.
        item.setSize(QSizeF(40.4, 30.4));
        EXPECT_EQ(item.opaquePainting(), c.opaque);

        const QImage image = painted(item);
        if (c.opaque) {
            // Nothing of an opaque texture is left unpainted, not even its edge pixels.
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 30}, std::pair{40, 0}, std::pair{0, 30}}) {
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
            }
        }
        if (c.circular) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        }

        ClassPictureItem bare;
        bare.setPlaceholderStart(c.start);
        bare.setPlaceholderEnd(c.end);
        bare.setCircular(c.circular);
        bare.setSize(item.size());
        const QColor withScrim = QColor::fromRgba(image.pixel(20, 15));
        const QColor without = QColor::fromRgba(painted(bare).pixel(20, 15));
        if (c.scrim.alpha() > 0) {
            EXPECT_LT(withScrim.lightness(), without.lightness());
        } else {
            EXPECT_EQ(withScrim, without);
        }
    }
}

/// Windows drawn by the software scene graph, as the program's are without a GPU, over a colour
/// of their own.
class ClassPictureItemWindowTest : public ::testing::Test {
protected:
    /// A window of `size` over `behind`.
    [[nodiscard]] static std::unique_ptr<QQuickWindow> windowOf(QSize size)
    {
        auto made = std::make_unique<QQuickWindow>();
        made->setColor(behind);
        made->resize(size);
        return made;
    }

    static inline const QColor behind{0x12, 0x34, 0x56};

private:
    bool m_software = (QQuickWindow::setGraphicsApi(QSGRendererInterface::Software), true);
    int m_argc = 1;
    char m_name[21] = "CatalogueDetailTests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication m_application{m_argc, m_argv};
};

// In a window the item shows its own drawing (its texture), drawn anew at each size: a texture
// kept from before a resize would leave the grown part of the item empty.
TEST_F(ClassPictureItemWindowTest, AWindowShowsItsDrawingAtEachSize)
{
    const QColor opaque(0x3a, 0x3f, 0x4b);
    struct Case {
        std::string name;
        QColor end;
        QColor scrim;
    };
    // Opaque and translucent drawings take different textures; a veil shows the drawing is the
    // item's own and not the window's.
    const Case cases[] = {
        {"opaque", opaque, Qt::transparent},
        {"translucent", QColor(0x3a, 0x3f, 0x4b, 128), Qt::transparent},
        {"under a scrim", opaque, QColor(0, 0, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = windowOf(QSize(200, 100));
        ClassPictureItem item(window->contentItem());
        item.setPlaceholderStart(opaque);
        item.setPlaceholderEnd(c.end);
        item.setScrim(c.scrim);
        item.setSize(QSizeF(50.5, 40.5));
        const QImage small = window->grabWindow();
        const QColor drawn = QColor::fromRgb(small.pixel(2, 2));
        EXPECT_NE(drawn, behind);
        if (c.scrim.alpha() > 0) {
            EXPECT_LT(drawn.lightness(), opaque.lightness());
        }
        EXPECT_EQ(QColor::fromRgb(small.pixel(150, 80)), behind);

        item.setSize(QSizeF(200, 100));
        const QImage large = window->grabWindow();
        EXPECT_NE(QColor::fromRgb(large.pixel(2, 2)), behind);
        EXPECT_NE(QColor::fromRgb(large.pixel(150, 80)), behind);
    }
}

// Whether two colours are the same but for the rounding of a stretch.
bool near(const QColor& a, const QColor& b)
{
    constexpr int tolerance = 8;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A picture shown larger than it is comes from a texture of its own pixels that the scene graph
// stretches over the item: the window must still show the item's fill-crop of it, smoothly, under
// its scrim, and nothing beyond the item; a picture shown smaller and a large placeholder as before.
TEST_F(ClassPictureItemWindowTest, AWindowShowsThePictureCroppedToFillTheItemAtAnySize)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor green(0, 255, 0);
    // 40 by 20: red on the left, blue on the right, a band of green 5 rows high at the top and
    // at the bottom, which a wide item crops away.
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool band = y < 5 || y >= 15;
            picture.setPixelColor(x, y, band ? green : x < 20 ? red : blue);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ClassPictures pictures({}, nullptr);
    pictures.store("picture", VexloDomain::Picture::fromData(png.toStdString()));

    const QColor start(0x3a, 0x3f, 0x4b);
    const QColor end(0x1b, 0x1d, 0x22);
    struct Case {
        std::string name;
        QString key;
        QSizeF size;
        QColor scrim;
        // Points inside the item and the colour each shows.
        std::vector<std::pair<QPoint, QColor>> shown;
    };
    const QColor darkRed(128, 0, 0);
    const Case cases[] = {
        // 8 times larger: rows 5 to 15 fill it, the bands are cut, even at its edges.
        {"stretched, cut at the top and the bottom",
         "picture",
         QSizeF(320, 80),
         Qt::transparent,
         {{QPoint(8, 40), red}, {QPoint(312, 40), blue}, {QPoint(8, 1), red}, {QPoint(312, 78), blue}}},
        // 10 times larger: columns 15 to 25 fill it, the bands show.
        {"stretched, cut at the sides",
         "picture",
         QSizeF(100, 200),
         Qt::transparent,
         {{QPoint(10, 100), red}, {QPoint(90, 100), blue}, {QPoint(10, 20), green}, {QPoint(90, 180), green}}},
        {"stretched under a scrim",
         "picture",
         QSizeF(320, 80),
         QColor(0, 0, 0, 128),
         {{QPoint(8, 40), darkRed}, {QPoint(312, 40), QColor(0, 0, 128)}}},
        {"shrunk", "picture", QSizeF(20, 10), Qt::transparent, {{QPoint(4, 6), red}, {QPoint(16, 6), blue}}},
        // Wider than a placeholder's texture: its gradient runs corner to corner all the same.
        {"a large placeholder",
         "",
         QSizeF(1200, 150),
         Qt::transparent,
         {{QPoint(1, 1), start}, {QPoint(1198, 148), end}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = windowOf(QSize(1300, 260));
        ClassPictureItem item(window->contentItem());
        item.setPictures(&pictures);
        item.setPictureKey(c.key);
        item.setPlaceholderStart(start);
        item.setPlaceholderEnd(end);
        item.setScrim(c.scrim);
        item.setSize(c.size);
        const QImage grabbed = window->grabWindow();
        for (const auto& [point, colour] : c.shown) {
            const QColor seen = QColor::fromRgb(grabbed.pixel(point));
            EXPECT_TRUE(near(seen, colour)) << point.x() << "," << point.y() << ": " << seen.name().toStdString();
        }
        // Nothing is drawn beyond the item, on either side.
        const QPoint right(int(std::ceil(c.size.width())) + 1, int(c.size.height()) / 2);
        const QPoint below(int(c.size.width()) / 2, int(std::ceil(c.size.height())) + 1);
        EXPECT_EQ(QColor::fromRgb(grabbed.pixel(right)), behind);
        EXPECT_EQ(QColor::fromRgb(grabbed.pixel(below)), behind);
    }

    // Stretched smoothly: where red meets blue, 8 times larger, the two blend rather than step.
    const auto window = windowOf(QSize(400, 100));
    ClassPictureItem item(window->contentItem());
    item.setPictures(&pictures);
    item.setPictureKey("picture");
    item.setSize(QSizeF(320, 80));
    const QColor seam = QColor::fromRgb(window->grabWindow().pixel(160, 40));
    EXPECT_GT(seam.red(), 64);
    EXPECT_GT(seam.blue(), 64);
}

} // namespace

namespace {

using VexloCatalogue::testing::pngPicture;

// A 5400 by 5400 picture decoded whole is 111 MB; a few hundred of them kept took the program
// to gigabytes. Each is decoded only to fill the place it is shown.
TEST(ClassPicturesTest, AHugePictureIsDecodedOnlyAsLargeAsItIsShown)
{
    const auto huge = pngPicture(QSize(5400, 5400), Qt::red);
    struct Case {
        std::string name;
        QSize shown;
        QSize decoded;
        bool servesTwiceTheSize;
    };
    const Case cases[] = {
        {"a cell, the square cropped to its width", QSize(320, 180), QSize(320, 320), false},
        {"a view not laid out yet", QSize(), ClassPictures::kUnsizedBox, false},
        {"larger than any screen", QSize(20000, 9000), QSize(3840, 3840), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClassPictures pictures({}, nullptr);
        pictures.store("huge", huge, c.shown);
        const QImage image = pictures.image("huge");
        EXPECT_EQ(image.size(), c.decoded);
        EXPECT_EQ(pictures.keptBytes(), image.sizeInBytes());
        EXPECT_TRUE(pictures.covers("huge", c.shown));
        EXPECT_EQ(pictures.covers("huge", c.decoded * 2), c.servesTwiceTheSize);
    }

    // A picture smaller than its view is kept whole: decoding it again gives no more.
    ClassPictures pictures({}, nullptr);
    pictures.store("small", pngPicture(QSize(40, 20), Qt::blue), QSize(320, 180));
    EXPECT_EQ(pictures.image("small").size(), QSize(40, 20));
    EXPECT_TRUE(pictures.covers("small", QSize(1920, 1080)));
    // A smaller decoding never replaces a larger one another view needs.
    pictures.store("huge", huge, QSize(1280, 720));
    pictures.store("huge", huge, QSize(320, 180));
    EXPECT_EQ(pictures.image("huge").size(), QSize(1280, 1280));
}

TEST(ClassPicturesTest, TheKeptPicturesStayWithinTheirBytesDroppingTheLeastRecentlyUsed)
{
    const qsizetype limit = qsizetype(1024) * 1024;
    ClassPictures pictures({}, nullptr, limit);
    const auto picture = pngPicture(QSize(200, 200), Qt::green); // 160 000 bytes decoded
    for (int index = 0; index < 10; ++index) {
        pictures.store(QString::number(index), picture);
        (void)pictures.image(QStringLiteral("0")); // the first stays in use
    }
    EXPECT_LE(pictures.keptBytes(), limit);
    EXPECT_GT(pictures.keptBytes(), limit - 160'000);
    EXPECT_FALSE(pictures.image(QStringLiteral("0")).isNull());
    EXPECT_FALSE(pictures.image(QStringLiteral("9")).isNull());
    EXPECT_TRUE(pictures.image(QStringLiteral("1")).isNull());
}

} // namespace
