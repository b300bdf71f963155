/*
 * Checks how a picture's bytes become a round avatar: the centred square is cut out, scaled down
 * to the side it is shown at, cleared outside its circle and handed over as a PNG data address.
 * The first tests call the free functions directly with pictures whose colours betray a wrong
 * crop. The later ones drive the maker over two virtual schedulers, so that decoding on the pool
 * and delivery on the main queue can be stepped one at a time. A job has to run on the pool before
 * the main queue has anything to deliver.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include "Dispatch/VirtualTimeScheduler.h"
#include "RoundPicture.h"
#include "support/PictureBytes.h"

namespace VexloComponents {
namespace {

using testing::encoded;
using testing::shownBy;

/// A picture whose centred square is red and whose overflow (left/right or top/bottom bands of
/// `band` pixels) is green before and blue after, so a crop off the centre shows.
QImage banded(int width, int height, int band)
{
    // RGB32 carries no transparency, so any clear pixel in a result comes from the rounding and
    // not from the source.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The centred square is wholly red only when `band` is half the difference of the sides: 60 by
    // 40 with 10 leaves red from x 10 to 49. Equal sides get no bands, whatever `band` says.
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
    return encoded(square, "PNG");
}

TEST(RoundPicture, CutsTheCentredSquareToItsCircle)
{
    struct Case {
        const char* name;
        QImage picture;
    };
    // Each picture holds the same red 40 by 40 square, so one set of expected points serves all
    // three shapes.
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
            // The point (4, 4) guards against merely clipped corners: its middle lies about 21.9
            // pixels from the centre (15.5 both across and down), just beyond the radius of 20.
            EXPECT_EQ(round.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
        }
        // Inside, up to the edges' middles: the centred square's picture, opaque.
        for (const QPoint inside : {QPoint(20, 20), QPoint(2, 20), QPoint(37, 20), QPoint(20, 2), QPoint(20, 37)}) {
            // Comparing with a plain red QColor checks the alpha too, so a half-transparent red
            // would fail. The middle of (2, 20) is 17.5 pixels from the centre, clear of any
            // softened edge.
            EXPECT_EQ(round.pixelColor(inside).toRgb(), QColor(Qt::red)) << inside.x() << "," << inside.y();
        }
    }
}

TEST(RoundPicture, NoPictureGivesNone)
{
    // A null image passes through as null, so a caller can test the result alone.
    EXPECT_TRUE(roundPicture(QImage()).isNull());
}

TEST(RoundPicture, DownloadedBytesBecomeARoundPngAddressAndGarbageNone)
{
    // The side of 56 is an upper limit: a 30 pixel picture stays at 30.
    const QImage shown = shownBy(roundPictureAddress(pngOf(Qt::blue, 30), 56));
    ASSERT_EQ(shown.size(), QSize(30, 30));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(15, 15).alpha(), 255);

    // The last entry is a bare PNG signature, which names the format but has no image behind it.
    // Its length is given explicitly, and a recognised header alone must not yield an address.
    for (const std::string_view garbage :
         {std::string_view(), std::string_view("not a picture"), std::string_view("\x89PNG\r\n\x1a\n", 8)}) {
        EXPECT_TRUE(roundPictureAddress(garbage, 56).isEmpty());
    }
}

TEST(RoundPicture, APictureIsDecodedToTheSideItIsShownAtAndNeverEnlarged)
{
    struct Case {
        const char* name;
        std::string bytes;
        int side;
        /// None: no picture.
        std::optional<QSize> decoded;
    };
    // The square is taken from the shorter side and then shrunk if it is larger than asked: 1600
    // by 1200 gives a 1200 square, shown at 112, while 30 by 40 gives a 30 square that stays at 30
    // though 112 was asked for. A side of 0 counts as no picture, even with good bytes.
    const Case cases[] = {
        {"a wide camera JPEG", encoded(banded(1600, 1200, 200), "JPEG"), 112, QSize(112, 112)},
        {"a tall PNG", encoded(banded(400, 600, 100), "PNG"), 48, QSize(48, 48)},
        {"a picture smaller than the view", encoded(banded(30, 40, 5), "PNG"), 112, QSize(30, 30)},
        {"exactly the view's size", encoded(banded(56, 56, 0), "PNG"), 56, QSize(56, 56)},
        {"no picture", "not a picture", 56, std::nullopt},
        {"no side", encoded(banded(40, 40, 0), "PNG"), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage square = decodedSquare(c.bytes, c.side);
        // Both entry points must agree: a null square goes with an empty address.
        if (!c.decoded) {
            EXPECT_TRUE(square.isNull());
            EXPECT_TRUE(roundPictureAddress(c.bytes, c.side).isEmpty());
            continue;
        }
        ASSERT_EQ(square.size(), *c.decoded);
        // The centred square alone, across its whole width and height: none of the bands.
        const int last = square.width() - 1;
        // The points sit one pixel in from the middle of each edge, plus the centre. At side 112
        // `last` is 111, giving x of 1, 55 and 110, where a crop even slightly off the centre
        // would bring in green or blue.
        for (const QPoint at : {QPoint(1, last / 2), QPoint(last - 1, last / 2), QPoint(last / 2, 1),
                                QPoint(last / 2, last - 1), QPoint(last / 2, last / 2)}) {
            const QColor colour = square.pixelColor(at);
            // Limits instead of exact red, because JPEG is lossy and scaling blends neighbouring
            // pixels.
            EXPECT_GT(colour.red(), 200) << at.x() << "," << at.y();
            EXPECT_LT(colour.green() + colour.blue(), 60) << at.x() << "," << at.y();
        }
        // And cut round at that size.
        const QImage shown = shownBy(roundPictureAddress(c.bytes, c.side));
        EXPECT_EQ(shown.size(), *c.decoded);
    }
}

/// The maker over a virtual pool and main queue, recording what it delivered.
struct RoundPictureMaker {
    // The queues and the list come before the maker, which is built over them: members are
    // destroyed in reverse order, so the maker goes first.
    Dispatch::VirtualTimeScheduler main;
    Dispatch::VirtualTimeScheduler pool;
    std::vector<QUrl> delivered;
    // Optional so that a test can destroy the maker while its work is still queued. The callback
    // holds `this`, so a copied or moved struct would go on recording into the old one.
    std::optional<RoundPicture> maker{std::in_place, [this](const QUrl& address) { delivered.push_back(address); },
                                      main, pool};

    void runBoth()
    {
        // The pool goes first because its job is what queues the handover; the other way round,
        // the delivery would be left waiting on the main queue.
        pool.runUntilIdle();
        main.runUntilIdle();
    }
};

TEST(RoundPicture, TheAvatarIsMadeOnThePoolAndHandedOverOnTheMainQueue)
{
    RoundPictureMaker round;
    round.maker->make(pngOf(Qt::blue, 30));
    // Running the main queue before the pool shows that `make` put no decoding there; the single
    // job is still pending on the pool.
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

    // A failed decode is still delivered, as an empty address, so the receiver learns of it
    // instead of waiting.
    round.maker->make("not a picture");
    round.runBoth();
    ASSERT_EQ(round.delivered.size(), 2U);
    EXPECT_TRUE(round.delivered[1].isEmpty()) << "bytes that are no picture give the empty address";
}

TEST(RoundPicture, TheMakerDecodesToItsViewsSide)
{
    // No screens in this program: one pixel a point.
    for (const int shownSide : {24, RoundPicture::largestShownSide}) {
        SCOPED_TRACE(shownSide);
        Dispatch::VirtualTimeScheduler main;
        Dispatch::VirtualTimeScheduler pool;
        std::vector<QUrl> delivered;
        RoundPicture maker([&](const QUrl& address) { delivered.push_back(address); }, main, pool, shownSide);
        // The source has to be at least as large as each side tried, since a smaller one would
        // keep its own size and hide which side was used.
        maker.make(pngOf(Qt::red, 400));
        pool.runUntilIdle();
        main.runUntilIdle();
        ASSERT_EQ(delivered.size(), 1U);
        EXPECT_EQ(shownBy(delivered[0]).size(), QSize(shownSide, shownSide));
    }
}

TEST(RoundPicture, OnlyTheLatestPictureIsDeliveredAndNothingAfterCancelOrTheMakerGone)
{
    // The steps are replayed in order against a fresh maker, which lets a case interrupt a picture
    // at either stage: before the pool ran, or between the pool and the main queue.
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
                // Only the maker goes; both queues stay alive with whatever it had posted, which
                // must then run without delivering.
                round.maker.reset();
                break;
            }
        }
        // Drains whatever the steps left queued, so a stale job gets its chance to deliver wrongly
        // before the checks.
        round.runBoth();
        if (!c.shown) {
            EXPECT_TRUE(round.delivered.empty());
            continue;
        }
        ASSERT_EQ(round.delivered.size(), 1U) << "one delivery, the latest";
        // The middle of a 20 pixel picture, well inside the circle, so the colour is the source's
        // own.
        EXPECT_EQ(shownBy(round.delivered[0]).pixelColor(10, 10).toRgb(), *c.shown);
    }
}

} // namespace
} // namespace VexloComponents
