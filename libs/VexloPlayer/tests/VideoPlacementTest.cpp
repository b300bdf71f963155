#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "software/VideoPlacement.h"

namespace VexloPlayer::detail {
namespace {

using Fill = VideoPlacement::Fill;

TEST(VideoPlacementTest, PlacesThePictureAsVideoOutputDoes)
{
    struct Case {
        std::string name;
        QSizeF item;
        QSize picture;
        Fill fill;
        VideoPlacement expected;
    };
    const std::vector<Case> cases{
        {"crop: a 4:3 picture in a 16:9 view loses its top and bottom",
         {480, 270},
         {320, 240},
         Fill::crop,
         {QRectF(0, 30, 320, 180), QRectF(0, 0, 480, 270)}},
        {"crop: a 16:9 picture in a square view loses its sides",
         {400, 400},
         {1920, 1080},
         Fill::crop,
         {QRectF(420, 0, 1080, 1080), QRectF(0, 0, 400, 400)}},
        {"crop: the same proportions lose nothing",
         {960, 540},
         {1920, 1080},
         Fill::crop,
         {QRectF(0, 0, 1920, 1080), QRectF(0, 0, 960, 540)}},
        {"fit: a 4:3 picture in a 16:9 view has bars at the sides",
         {480, 270},
         {320, 240},
         Fill::fit,
         {QRectF(0, 0, 320, 240), QRectF(60, 0, 360, 270)}},
        {"fit: a 16:9 picture in a square view has bars above and below",
         {400, 400},
         {1920, 1080},
         Fill::fit,
         {QRectF(0, 0, 1920, 1080), QRectF(0, 87.5, 400, 225)}},
        {"stretch: the whole picture over the whole view",
         {480, 270},
         {320, 240},
         Fill::stretch,
         {QRectF(0, 0, 320, 240), QRectF(0, 0, 480, 270)}},
        {"an empty view shows nothing", {0, 270}, {320, 240}, Fill::crop, {}},
        {"an empty picture shows nothing", {480, 270}, {0, 0}, Fill::fit, {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const VideoPlacement placed = VideoPlacement::make(entry.item, entry.picture, entry.fill);
        EXPECT_EQ(placed.source, entry.expected.source);
        EXPECT_EQ(placed.target, entry.expected.target);
    }
}

} // namespace
} // namespace VexloPlayer::detail
