/*
 * Follows an instructor's picture through LoadPlayerModel, which cuts it round on one queue and
 * shows it from another. Each queue is a virtual scheduler of its own, so the test can run them
 * one at a time and look at the model in between. One helper encodes a plain square as PNG for the
 * input, the other decodes the model's data address back into pixels for the checks.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/Picture.h"
#include "LoadPlayerModel.h"

namespace VexloWorkoutScreen {
namespace {

/// The picture a data address shows.
QImage shownBy(const QUrl& address)
{
    // The picture's base64 text follows the first comma. An address without one, such as an empty
    // address, gives a null image, which then fails the size check instead of being read as
    // pixels.
    const auto text = address.toString();
    const auto comma = text.indexOf(',');
    return comma < 0 ? QImage() : QImage::fromData(QByteArray::fromBase64(text.mid(comma + 1).toLatin1()));
}

/// A 24 by 24 picture of one colour, as the instructors' service downloads it.
VexloDomain::Picture downloaded(QColor color)
{
    // This format has no transparency, so a clear corner in the result can only come from the
    // cutting.
    QImage square(24, 24, QImage::Format_RGB32);
    square.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    // PNG keeps colours exactly, which lets the test compare pixels for equality.
    const bool saved = buffer.open(QIODevice::WriteOnly) && square.save(&buffer, "PNG");
    return VexloDomain::Picture::fromData(saved ? png.toStdString() : std::string());
}

TEST(LoadPlayerModelTest, TheInstructorsAvatarIsCutRoundOnThePoolAndTheLatestPictureWins)
{
    Dispatch::VirtualTimeScheduler main;
    Dispatch::VirtualTimeScheduler pool;
    // Only the avatar is exercised here, so the container, the downloads and the screen factory
    // stay empty.
    auto model = std::make_unique<LoadPlayerModel>(main, pool,
                                                   LoadPlayerParts{.inGameContainer = nullptr,
                                                                   .downloadImage = nullptr,
                                                                   .fetchImage = {},
                                                                   .makeScreen = {},
                                                                   .handBack = nullptr});
    int changes = 0;
    QObject::connect(model.get(), &LoadPlayerModel::instructorAvatarChanged, [&changes] { ++changes; });

    model->setInstructorAvatar(downloaded(Qt::red));
    EXPECT_TRUE(model->instructorAvatar().isEmpty()) << "nothing decoded on the UI thread";
    EXPECT_EQ(pool.pendingCount(), 1U);
    // Set while the red picture still waits on the pool, so the older work has been overtaken
    // before it ran.
    model->setInstructorAvatar(downloaded(Qt::green));
    pool.runUntilIdle();
    EXPECT_TRUE(model->instructorAvatar().isEmpty()) << "shown on the main queue only";
    main.runUntilIdle();
    const QImage shown = shownBy(model->instructorAvatar());
    ASSERT_EQ(shown.size(), QSize(24, 24));
    EXPECT_EQ(shown.pixelColor(12, 12).toRgb(), QColor(Qt::green)) << "the older picture never shows";
    // The corner lies about 16 points from the centre, outside the circle of radius 12, while the
    // pixel at (12, 12) is well inside it.
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << "cut round";
    // Two pictures were set but one signal came: the overtaken one is not announced either.
    EXPECT_EQ(changes, 1);

    // A named picture (the program's mark) drops the one being cut and shows the mark at once.
    model->setInstructorAvatar(downloaded(Qt::blue));
    model->setInstructorAvatar(VexloDomain::Picture::named("logo"));
    EXPECT_TRUE(model->instructorAvatar().isEmpty());
    // Runs whatever the blue picture left on both queues; had it not been dropped, it would
    // replace the mark now.
    pool.runUntilIdle();
    main.runUntilIdle();
    EXPECT_TRUE(model->instructorAvatar().isEmpty());

    // The screen gone while its picture is being cut: nothing reaches it.
    model->setInstructorAvatar(downloaded(Qt::red));
    model.reset();
    pool.runUntilIdle();
    main.runUntilIdle();
}

} // namespace
} // namespace VexloWorkoutScreen
