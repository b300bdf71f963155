#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include "Dispatch/VirtualTimeScheduler.h"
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

/// A one-colour square picture's PNG bytes.
std::string pngOf(QColor color, int side)
{
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(square.save(&buffer, "PNG"));
    return png.toStdString();
}

/// The picture a data address shows.
QImage shownBy(const QUrl& address)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    EXPECT_TRUE(address.toString().startsWith(prefix)) << address.toString().left(40).toStdString();
    return QImage::fromData(QByteArray::fromBase64(address.toString().mid(prefix.size()).toLatin1()));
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

/// The maker over a virtual pool and main queue, recording what it delivered.
struct RoundPictureMaker {
    Dispatch::VirtualTimeScheduler main;
    Dispatch::VirtualTimeScheduler pool;
    std::vector<QUrl> delivered;
    std::optional<RoundPicture> maker{std::in_place, [this](const QUrl& address) { delivered.push_back(address); },
                                      main, pool};

    void runBoth()
    {
        pool.runUntilIdle();
        main.runUntilIdle();
    }
};

TEST(RoundPicture, TheAvatarIsMadeOnThePoolAndHandedOverOnTheMainQueue)
{
    RoundPictureMaker round;
    round.maker->make(pngOf(Qt::blue, 30));
    round.main.runUntilIdle();
    EXPECT_TRUE(round.delivered.empty()) << "nothing decoded on the main queue";
    EXPECT_EQ(round.pool.pendingCount(), 1U);

    round.pool.runUntilIdle();
    EXPECT_TRUE(round.delivered.empty()) << "handed over on the main queue only";
    round.main.runUntilIdle();
    ASSERT_EQ(round.delivered.size(), 1U);
    const QImage shown = shownBy(round.delivered[0]);
    ASSERT_EQ(shown.size(), QSize(30, 30));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(15, 15).toRgb(), QColor(Qt::blue));

    round.maker->make("not a picture");
    round.runBoth();
    ASSERT_EQ(round.delivered.size(), 2U);
    EXPECT_TRUE(round.delivered[1].isEmpty()) << "bytes that are no picture give the empty address";
}

TEST(RoundPicture, OnlyTheLatestPictureIsDeliveredAndNothingAfterCancelOrTheMakerGone)
{
    enum class Step { makeRed, makeGreen, runPool, cancel, dropMaker };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        /// The colour delivered last, if any.
        std::optional<QColor> shown;
    };
    const Case cases[] = {
        {"a newer one asked for before the pool ran", {Step::makeRed, Step::makeGreen}, QColor(Qt::green)},
        {"a newer one asked for while the older waits on the main queue",
         {Step::makeRed, Step::runPool, Step::makeGreen},
         QColor(Qt::green)},
        {"cancelled before the pool ran", {Step::makeRed, Step::cancel}, std::nullopt},
        {"cancelled while waiting on the main queue", {Step::makeRed, Step::runPool, Step::cancel}, std::nullopt},
        {"the maker gone before the pool ran", {Step::makeRed, Step::dropMaker}, std::nullopt},
        {"the maker gone while waiting on the main queue",
         {Step::makeRed, Step::runPool, Step::dropMaker},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoundPictureMaker round;
        for (const auto step : c.steps) {
            switch (step) {
            case Step::makeRed:
                round.maker->make(pngOf(Qt::red, 20));
                break;
            case Step::makeGreen:
                round.maker->make(pngOf(Qt::green, 20));
                break;
            case Step::runPool:
                round.pool.runUntilIdle();
                break;
            case Step::cancel:
                round.maker->cancel();
                break;
            case Step::dropMaker:
                round.maker.reset();
                break;
            }
        }
        round.runBoth();
        if (!c.shown) {
            EXPECT_TRUE(round.delivered.empty());
            continue;
        }
        ASSERT_EQ(round.delivered.size(), 1U) << "one delivery, the latest";
        EXPECT_EQ(shownBy(round.delivered[0]).pixelColor(10, 10).toRgb(), *c.shown);
    }
}

} // namespace
} // namespace VexloComponents
