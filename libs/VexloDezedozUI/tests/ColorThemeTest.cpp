/*
 * Checks how palette names, zones and semaphore states lead to colours. Raw names must convert to
 * palette cases and back, and both the plain and the highlighted name of a case must be found in
 * the dark theme. Colour references are then resolved against that same catalogue, which covers
 * opacity factors and unknown assets. The semaphore table compares references without resolving
 * them.
 */
#include <gtest/gtest.h>

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/ColorTheme.h"
#include "VexloDezedozUI/SemaphoreState.h"

using namespace VexloDezedozUI;

TEST(ColorTheme, RawValuesRoundTripForAllCasesInOrder)
{
    const auto& cases = allPaletteCases();
    ASSERT_EQ(cases.size(), 21u);
    // An enum value must equal its position in the list, so reordering the enum or the list alone
    // fails here.
    for (std::size_t ordinal = 0; ordinal < cases.size(); ++ordinal) {
        EXPECT_EQ(static_cast<std::size_t>(cases[ordinal]), ordinal);
        EXPECT_EQ(paletteFromRawValue(rawValue(cases[ordinal])), cases[ordinal]);
        EXPECT_TRUE(ColorCatalogue::darkTheme().color(rawValue(cases[ordinal])).has_value());
        EXPECT_TRUE(ColorCatalogue::darkTheme().color(highlightedAssetName(cases[ordinal])).has_value());
    }
    EXPECT_EQ(paletteFromRawValue("secondaryAlpha10"), Palette::secondaryAlpha10);
    // Pins one ordinal by number: a case inserted or removed ahead of it shifts the 12.
    EXPECT_EQ(static_cast<int>(*paletteFromRawValue("secondaryAlpha10")), 12);
}

TEST(ColorTheme, RawValueInitialiserRejectsNearMisses)
{
    // Names match exactly: letter case and surrounding spaces count, the zones end at 5, and
    // neither the empty text nor the bare highlight suffix is a case.
    for (const char* name :
         {"Primary", "primary ", " primary", "SECONDARY", "zone6", "secondaryalpha10", "", "HighLighted"}) {
        EXPECT_FALSE(paletteFromRawValue(name).has_value()) << name;
    }
}

TEST(ColorTheme, HighlightedNamesAndCatalogue)
{
    EXPECT_EQ(highlightedAssetName(Palette::primary80), "primary80HighLighted");
    EXPECT_EQ(highlightedAssetName(Palette::secondary40), "secondary40HighLighted");
    const auto& catalogue = ColorCatalogue::darkTheme();
    // Looking up the suffixed name and asking for the highlighted colour of the case must reach
    // the same entry, and that entry must differ from the plain colour.
    EXPECT_EQ(catalogue.color("primary80HighLighted"), catalogue.colorHighlighted(Palette::primary80));
    EXPECT_NE(catalogue.color(Palette::primary80), catalogue.colorHighlighted(Palette::primary80));
    EXPECT_FALSE(catalogue.color("primary80Highlighted").has_value()); // lower-case l is another name
    EXPECT_FALSE(catalogue.color("noSuchColour").has_value());
    // The error colour and the generic error colour name one asset.
    EXPECT_EQ(ColorRef::asset(Palette::error).resolve(catalogue), catalogue.color(Palette::error));
}

TEST(ColorTheme, Zones)
{
    const auto& zones = allZoneCases();
    ASSERT_EQ(zones.size(), 5u);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        // Names count from one and indices from zero: index 0 is "zone1", index 4 is "zone5", and
        // 5 is already out of range.
        EXPECT_EQ(zoneAssetName(zones[i]), "zone" + std::to_string(i + 1));
        EXPECT_EQ(zoneFromIndex(static_cast<long long>(i)), zones[i]);
    }
    EXPECT_EQ(zoneAssetName(Zones::zone3), "zone3");
    EXPECT_FALSE(zoneFromIndex(-1).has_value());
    EXPECT_FALSE(zoneFromIndex(5).has_value());
}

TEST(ColorTheme, OpacityFactorsMultiply)
{
    const auto& catalogue = ColorCatalogue::darkTheme();
    // Factors multiply instead of replacing each other: 0.65 * 0.01 = 0.0065.
    const auto white = ColorRef::white().times(0.65).times(0.01);
    EXPECT_DOUBLE_EQ(white.opacity, 0.0065);
    // Half of 255 is 127.5, so 128 shows that alpha is rounded; truncation would give 127.
    EXPECT_EQ(ColorRef::white().times(0.5).resolve(catalogue).alpha, 128);
    EXPECT_EQ(ColorRef::clear().resolve(catalogue).alpha, 0);
    // An unknown asset still resolves, to a fully transparent colour, whereas the catalogue lookup
    // by name reports it as absent.
    EXPECT_EQ(ColorRef::asset("noSuchColour").resolve(catalogue).alpha, 0);
}

// One expected pair of background and text colour for a semaphore kind.
struct SemaphoreRow {
    SemaphoreState::Kind kind;
    ColorRef color;
    ColorRef textColor;
};

TEST(SemaphoreState, ColoursPerState)
{
    // Success, error and secondary carry white text; the other four carry the secondary colour.
    // Warning borrows the zone 4 colour, as the table expects no warning colour of its own.
    const std::vector<SemaphoreRow> rows{
        {SemaphoreState::Kind::success, ColorRef::asset(Palette::success), ColorRef::white()},
        {SemaphoreState::Kind::scanning, ColorRef::asset(Palette::primary), ColorRef::asset(Palette::secondary)},
        {SemaphoreState::Kind::warning, ColorRef::asset(Palette::zone4), ColorRef::asset(Palette::secondary)},
        {SemaphoreState::Kind::error, ColorRef::asset(Palette::error), ColorRef::white()},
        {SemaphoreState::Kind::secondary, ColorRef::asset(Palette::secondary), ColorRef::white()},
        {SemaphoreState::Kind::primary, ColorRef::asset(Palette::primary), ColorRef::asset(Palette::secondary)},
        {SemaphoreState::Kind::terciary, ColorRef::white(), ColorRef::asset(Palette::secondary)},
    };
    for (const auto& row : rows) {
        const SemaphoreState state{row.kind, "semaphore.key"};
        EXPECT_EQ(state.color(), row.color) << static_cast<int>(row.kind);
        EXPECT_EQ(state.textColor(), row.textColor) << static_cast<int>(row.kind);
        EXPECT_EQ(state.text, "semaphore.key");
    }
}
