/*
 * Checks that each gear adds a tenth of the FTP in watts, and that resistance is those watts as a
 * share of 1600 W: gear 10 at FTP 200 gives 200 W and 12.5 %.
 */
#include <gtest/gtest.h>

#include "Workout/VirtualGears.h"

namespace VexloWorkout {
namespace {

TEST(VirtualGearsTest, GearTable)
{
    struct Row {
        int gear;
        float ftp, ergWatts, resistance;
    };
    // At FTP 1000, gear 20 asks for 2000 W; the resistance stops at 100 % while the target power
    // is not capped.
    const Row rows[] = {
        {1, 200, 20, 1.25f},  {10, 200, 200, 12.5f}, {20, 200, 400, 25},
        {20, 800, 1600, 100}, {20, 1000, 2000, 100}, {0, 200, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "gear " << row.gear << " FTP " << row.ftp);
        EXPECT_FLOAT_EQ(VirtualGears::targetPowerForGear(row.gear, row.ftp), row.ergWatts);
        EXPECT_FLOAT_EQ(VirtualGears::resistanceForGear(row.gear, row.ftp, VirtualGears::resistanceMaximumWatts),
                        row.resistance);
    }
}

} // namespace
} // namespace VexloWorkout
