/*
 * Checks the helpers that turn profile figures into text, localisation keys, sheets and alert
 * buttons. Each test passes fixed values straight to a helper and compares the result, so no
 * screen, store or service is needed. The tables go through one loop, and a failing row prints its
 * input to show which case broke. Together they pin down the edges: values cut instead of rounded,
 * NaN, and codes outside the known lists.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Locale.h"
#include "Profile/DeleteAccountAlert.h"
#include "Profile/ProfileSheets.h"
#include "Profile/ProfileTexts.h"

namespace VexloProfile {
namespace {

using Foundation::Units::kilograms;
using Foundation::Units::poundsMass;

TEST(ProfileTexts, DecimalTextsKeepAFractionAndReadBackExactly)
{
    // A whole number gains ".0" (1034 gives "1034.0"), while 1e20 changes to exponent form;
    // infinity and NaN come out as plain words.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {250, "250.0"},        {0, "0.0"},       {185.5, "185.5"},
        {185.7, "185.7"},      {1034, "1034.0"}, {-3, "-3.0"},
        {0.1, "0.1"},          {1e20, "1e+20"},  {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileTexts::decimalText(c.value), c.text) << c.value;
    }
    EXPECT_EQ(ProfileTexts::fieldText("250.0", "W"), "250.0 W");
    EXPECT_EQ(ProfileTexts::fieldText("", "W"), " W") << "empty data still shows the unit";
}

TEST(ProfileTexts, TheEditRowsWeightIsCutToWholeUnitsOfTheChosenUnit)
{
    // The 72.9 kg row tells cutting from rounding: it must read "72", where rounding would give
    // "73". NaN has no whole part and reads as two dashes.
    const struct {
        double grams;
        bool pounds;
        const char* text;
    } cases[] = {
        {70'500, false, "70"},
        {70'500, true, "155"}, // 155.4 lb
        {72'900, false, "72"},
        {70'000, true, "154"}, // 154.32 lb
        {0, false, "0"},
        {40'000, false, "40"},
        {40'000, true, "88"}, // 88.18 lb
        {std::nan(""), false, "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileTexts::roundedWeightText(c.grams, c.pounds ? poundsMass() : kilograms()), c.text)
            << c.grams << (c.pounds ? " lb" : " kg");
    }
    // A unit other than kilograms counts as pounds.
    EXPECT_EQ(ProfileTexts::roundedWeightText(70'000, Foundation::Units::grams()), "154");
}

TEST(ProfileTexts, TheReadOnlyWeightKeepsTwoDigitsCutDownWithTheUnitUpperCased)
{
    const Foundation::Locale english("en_US");
    // 72'456 g is 72.456 kg, which rounding would show as 72.46, so "72.45" proves the cut. A zero
    // weight below drops its fraction digits altogether.
    EXPECT_EQ(ProfileTexts::weightDisplayText(72'456, kilograms(), english), "72.45 KG");
    EXPECT_EQ(ProfileTexts::weightDisplayText(70'000, poundsMass(), english), "154.32 LB");
    EXPECT_EQ(ProfileTexts::weightDisplayText(0, kilograms(), english), "0 KG");
}

TEST(ProfileTexts, GenderAndTrainingBandsOutsideTheirListsReadEmpty)
{
    EXPECT_EQ(ProfileTexts::genderKey(0).key, "user_main_profile_male_text");
    // Code 0 reads as male, and each other code tried here falls back to female. The option list
    // further down is stricter: 2 gives an empty key.
    for (const auto other : {1, 2, -1, 300}) {
        EXPECT_EQ(ProfileTexts::genderKey(other).key, "user_main_profile_female_text") << other;
    }
    EXPECT_EQ(ProfileTexts::genderOptionKey(1).key, "user_main_profile_female_text");
    EXPECT_EQ(ProfileTexts::genderOptionKey(2).key, "");
    EXPECT_EQ(ProfileTexts::hoursKey(0).key, "nothingHours");
    EXPECT_EQ(ProfileTexts::hoursKey(4).key, "moreThat8Hours");
    for (const auto outside : {5, -1, 65535}) {
        EXPECT_EQ(ProfileTexts::hoursKey(outside).key, "") << outside;
    }
}

TEST(ProfileSheetsAndAlert, RawValuesOutsideTheFourSheetsGiveNoneAndAlertsCompareByIdentity)
{
    EXPECT_EQ(profileSheet(2), ProfileSheets::weight);
    EXPECT_EQ(profileSheet(0), ProfileSheets::ftp);
    EXPECT_FALSE(profileSheet(4));
    EXPECT_FALSE(profileSheet(-1));

    int deleted = 0;
    const DeleteAccountAlert first{Foundation::Uuid::random(), [&deleted] { ++deleted; }};
    // Shares the first alert's action and differs in its identifier, so a false comparison shows
    // that the identifier decides.
    const DeleteAccountAlert second{Foundation::Uuid::random(), first.deleteAction};
    EXPECT_FALSE(VexloComponents::sameAlert(first, second));
    EXPECT_TRUE(VexloComponents::sameAlert(first, first));
    using Builder = VexloComponents::AlertsBuilder<DeleteAccountAlert>;
    // Both buttons come from the same alert, so they act on one counter: it must stay 0 after
    // cancel and reach 1 after the destructive button.
    const auto cancel = Builder::primaryButton(first);
    const auto destroy = Builder::secondaryButton(first);
    ASSERT_TRUE(cancel && destroy);
    EXPECT_EQ(cancel->label, "profile_delete_account_alert_button_cancel");
    EXPECT_EQ(destroy->role, VexloComponents::AlertButton::Role::destructive);
    cancel->action();
    EXPECT_EQ(deleted, 0) << "cancel does nothing";
    destroy->action();
    EXPECT_EQ(deleted, 1);
}

} // namespace
} // namespace VexloProfile
