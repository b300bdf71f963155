// The round avatar on screens of two device pixels a point: its own program, as the scale is the
// whole GUI application's.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "Dispatch/VirtualTimeScheduler.h"
#include "RoundPicture.h"
#include "support/PictureBytes.h"

namespace VexloComponents {
namespace {

TEST(RoundPictureRatio, AnAvatarIsDecodedToItsSideInTheScreensPixels)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);

    Dispatch::VirtualTimeScheduler main;
    Dispatch::VirtualTimeScheduler pool;
    std::vector<QUrl> delivered;
    RoundPicture maker([&](const QUrl& address) { delivered.push_back(address); }, main, pool, 24);
    maker.make(testing::encoded(picture, "PNG"));
    pool.runUntilIdle();
    main.runUntilIdle();
    ASSERT_EQ(delivered.size(), 1U);
    EXPECT_EQ(testing::shownBy(delivered[0]).size(), QSize(48, 48));
}

} // namespace
} // namespace VexloComponents

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
