/*
 * Checks the editors behind the profile's sheets without any screen: the weight view model, the
 * power and maximum heart rate fields and the birthday rule. The weight tests open a view model,
 * let its first delivery run, then pick and drain the virtual scheduler before reading it. The
 * other editors are tested with direct calls, the power field writing through a binding to a local
 * variable.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Foundation/Calendar.h"
#include "Profile/BirthdayField.h"
#include "Profile/FCMaxView.h"
#include "Profile/FTPField.h"
#include "Profile/WeightViewModel.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloProfile {
namespace {

using Foundation::Measurement;
using Foundation::Units::grams;
using Foundation::Units::kilograms;
using Foundation::Units::poundsMass;

class WeightSelectorTest : public ::testing::Test {
protected:
    std::shared_ptr<WeightViewModel> open(Measurement weight, const Foundation::Unit& unit)
    {
        // The drain belongs to opening: the first delivery converts a bound unit other than
        // kilograms into pounds.
        auto model = WeightViewModel::make(weight, unit, main);
        main.runUntilIdle();
        return model;
    }
    void pickUnit(WeightViewModel& model, std::int64_t selection)
    {
        model.selectionUnit = selection;
        main.runUntilIdle();
    }
    Dispatch::VirtualTimeScheduler main;
};

TEST_F(WeightSelectorTest, ASwitchOfUnitConvertsTheSelectionWithTheHalfAddedBeforeIt)
{
    // Half a unit is added before converting and the result is cut. 71 kg becomes 71.5 /
    // 0.45359237 = 157.6, so 157; back, 157.5 lb are 71.4 kg, so 71. Even 0 kg gives 1 lb, and 1.5
    // lb give 0.68, so 0 again.
    const struct {
        double kilograms;
        std::int64_t pounds;
        std::int64_t back;
    } cases[] = {{70, 155, 70}, {71, 157, 71}, {40, 89, 40}, {0, 1, 0}};
    for (const auto& c : cases) {
        auto model = open({c.kilograms * 1000, grams()}, kilograms());
        pickUnit(*model, 1);
        EXPECT_EQ(model->selectionWeight.get(), c.pounds) << c.kilograms << " kg";
        EXPECT_EQ(model->unitMass.get(), poundsMass());
        pickUnit(*model, 0);
        EXPECT_EQ(model->selectionWeight.get(), c.back) << c.kilograms << " kg and back";
    }
    auto model = open({88, poundsMass()}, poundsMass());
    pickUnit(*model, 0);
    EXPECT_EQ(model->selectionWeight.get(), 40) << "88 lb gives 40 kg";
}

TEST_F(WeightSelectorTest, TheWriteBackIsInGramsAndAWholeNumberOfTheChosenUnit)
{
    // Untouched: a fraction of the display unit is cut, even when nothing is picked.
    auto model = open({71'500, grams()}, kilograms());
    EXPECT_EQ(model->selectionWeight.get(), 71);
    EXPECT_EQ(model->weightInGrams().value, 71'000);

    // The grams come from the whole 155 shown in pounds, about 70306.8, and not from the 70000
    // bound.
    model = open({70'000, grams()}, kilograms());
    pickUnit(*model, 1);
    EXPECT_EQ(model->weightRange(), (WeightViewModel::Range{88, 265}));
    EXPECT_DOUBLE_EQ(model->weightInGrams().value, 155 * 453.59237);

    // Out of range (an unfilled profile, or beyond the picker) stays as it was.
    model = open({0, grams()}, kilograms());
    EXPECT_EQ(model->selectionWeight.get(), 0);
    EXPECT_EQ(model->weightInGrams().value, 0);
    // 120 kg is the top of the range, yet 150 kg isn't pulled down to it, so an untouched popup
    // hands the weight back unchanged.
    model = open({150'000, grams()}, kilograms());
    EXPECT_EQ(model->weightRange(), (WeightViewModel::Range{40, 120}));
    EXPECT_EQ(model->weightInGrams().value, 150'000);

    // A bound unit other than kilograms counts as pounds.
    model = open({71'000, grams()}, grams());
    EXPECT_EQ(model->unitMass.get(), poundsMass());
    // 71000 / 453.59237 is 156.53, cut to 156. No half is added at opening, unlike the 157 a
    // switch from 71 kg gives.
    EXPECT_EQ(model->selectionWeight.get(), 156);
}

TEST_F(WeightSelectorTest, APickReachesTheWorkingWeightOnALaterTurn)
{
    auto model = open({70'000, grams()}, kilograms());
    model->selectionWeight = 120; // the last row is offered
    EXPECT_EQ(model->weight.get().value, 70) << "not inside the write";
    main.runUntilIdle();
    EXPECT_EQ(model->weight.get(), (Measurement{120, kilograms()}));
}

TEST(FTPFieldTest, WholeWattsAndTheManualMark)
{
    VexloContainer::testing::StoreFixture store;
    auto user = VexloContainer::User::create(store.main);
    user->setFtpType("VIRTUAL");
    Measurement ftp{250.9, Foundation::Units::watts()};
    // Both lambdas hold ftp by reference, so it has to outlive the binding and the two fields
    // built on it.
    VexloComponents::Binding<Measurement> binding{[&ftp] { return ftp; },
                                                  [&ftp](const Measurement& value) { ftp = value; }};

    FTPField unchanged(binding, user);
    EXPECT_EQ(unchanged.wholeWatts(), 250);
    unchanged.appear();
    EXPECT_EQ(user->ftpType(), "VIRTUAL") << "the same whole watts mark nothing";

    FTPField editor(binding, user);
    editor.setWholeWatts(1000); // the picker's last row
    EXPECT_EQ(ftp, (Measurement{1000, Foundation::Units::watts()}));
    editor.appear();
    EXPECT_EQ(user->ftpType(), FTPField::manualFtpType);

    const auto zones = FTPField::powerZoneRanges();
    EXPECT_EQ(zones[0], (ZoneRange{30, 56}));
    EXPECT_EQ(zones[4], (ZoneRange{106, 151}));
    EXPECT_EQ(FTPField::pulseZoneRanges()[0], (ZoneRange{50, 60}));
    EXPECT_EQ(FTPField::pulseZoneRanges()[4], (ZoneRange{90, 101}));
}

TEST(FCMaxViewTest, ReadsAnyUnitCutAndWritesBeatsAMinute)
{
    // The number is taken as it stands with the fraction dropped, whatever the unit: 3 Hz reads 3,
    // not 180.
    EXPECT_EQ(FCMaxView::whole({185.9, Foundation::Units::framesPerSecond()}), 185);
    EXPECT_EQ(FCMaxView::whole({3, Foundation::Units::hertz()}), 3) << "never converted";
    EXPECT_EQ(FCMaxView::measurement(240), (Measurement{240, Foundation::Units::framesPerSecond()}));
    EXPECT_EQ(FCMaxView::max, 240) << "the picker offers its maximum";
}

TEST(BirthdayFieldTest, OnlyALaterCalendarDayIsAfterToday)
{
    // A calendar fixed to UTC puts the day's limits at midnight UTC, whatever the machine's own
    // zone is.
    const BirthdayField field(Foundation::Calendar(Foundation::Locale("en_US"), Foundation::TimeZone::utc()));
    const Foundation::Date january31{std::chrono::seconds(1'548'892'800)}; // 2019-01-31 00:00 UTC
    // 24 hours on is 1 February 00:00, another day; 23 hours on is still 31 January, at 23:00, so
    // later by the clock but not by the day.
    EXPECT_TRUE(field.isAfterToday(january31 + std::chrono::hours(24), january31));
    EXPECT_FALSE(field.isAfterToday(january31 + std::chrono::hours(23), january31)) << "later today";
    EXPECT_FALSE(field.isAfterToday(january31 - std::chrono::hours(24), january31));
}

} // namespace
} // namespace VexloProfile
