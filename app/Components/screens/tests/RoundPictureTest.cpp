#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include "RoundPicture.h"

namespace VexloComponents {
namespace {

/// A picture whose centred square is red and whose overflow (left/right or top/bottom bands of
/// `band` pixels) is green before and blue after, so a crop off the centre shows.
QImage banded(int width, int height, int band)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    if (width > height) {
        painter.fillRect(0, 0, band, height, Qt::green);
        painter.fillRect(width - band, 0, band, height, Qt::blue);
    } else if (height > width) {
        painter.fillRect(0, 0, width, band, Qt::green);
        painter.fillRect(0, height - band, width, band, Qt::blue);
    }
    return image;
}

TEST(RoundPicture, CutsTheCentredSquareToItsCircle)
{
    struct Case {
        const char* name;
        QImage picture;
    };
    const Case cases[] = {
        {"square", banded(40, 40, 0)},
        {"wide", banded(60, 40, 10)},
        {"tall", banded(40, 60, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage round = roundPicture(c.picture);
        ASSERT_EQ(round.size(), QSize(40, 40));
        EXPECT_TRUE(round.hasAlphaChannel());
        // Outside the circle: nothing, also just inside the square's corners.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39), QPoint(4, 4), QPoint(35, 35)}) {
            EXPECT_EQ(round.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
        }
        // Inside, up to the edges' middles: the centred square's picture, opaque.
        for (const QPoint inside : {QPoint(20, 20), QPoint(2, 20), QPoint(37, 20), QPoint(20, 2), QPoint(20, 37)}) {
            EXPECT_EQ(round.pixelColor(inside).toRgb(), QColor(Qt::red)) << inside.x() << "," << inside.y();
        }
    }
}

TEST(RoundPicture, NoPictureGivesNone)
{
    EXPECT_TRUE(roundPicture(QImage()).isNull());
}

TEST(RoundPicture, DownloadedBytesBecomeARoundPngAddressAndGarbageNone)
{
    QImage square(30, 30, QImage::Format_RGB32);
    square.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(square.save(&buffer, "PNG"));

    const QUrl address = roundPictureAddress(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    const QString prefix = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(address.toString().startsWith(prefix));
    const QImage shown = QImage::fromData(QByteArray::fromBase64(address.toString().mid(prefix.size()).toLatin1()));
    ASSERT_EQ(shown.size(), QSize(30, 30));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(15, 15).alpha(), 255);

    for (const std::string_view garbage :
         {std::string_view(), std::string_view("not a picture"), std::string_view("\x89PNG\r\n\x1a\n", 8)}) {
        EXPECT_TRUE(roundPictureAddress(garbage).isEmpty());
    }
}

} // namespace
} // namespace VexloComponents
