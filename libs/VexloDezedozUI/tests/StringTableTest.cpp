/*
 * Checks the string table from loading to formatted text. JSON from memory or from a file becomes
 * a table or an error value, tables can be merged, and a lookup falls back to the key itself. The
 * formatter is tested on its own as well, since translated formats reach it as data and may not
 * fit their arguments.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "VexloDezedozUI/StringTable.h"

using namespace VexloDezedozUI;

TEST(StringTable, LookupMergeAndMissingKeys)
{
    auto table = StringTable::fromJson(R"({"Close": "Close", "greeting": "Hi %@"})");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->localized("Close"), "Close");
    // A missing key comes back unchanged, so a gap in the table shows up as the key on screen.
    EXPECT_EQ(table->localized("no.such.key"), "no.such.key");
    EXPECT_EQ(table->localizedWith("greeting", {std::string("Ana")}), "Hi Ana");
    auto later = StringTable::fromJson(R"({"Close": "Cerrar"})");
    ASSERT_TRUE(later);
    // The merged-in table wins for a shared key and the rest stays: "Close" is replaced and
    // "greeting" kept, hence the size of 2.
    table->merge(*later);
    EXPECT_EQ(table->localized("Close"), "Cerrar");
    EXPECT_EQ(table->size(), 2u);
}

TEST(StringTable, BadInputIsAnError)
{
    // Text that does not parse is told apart from valid JSON of the wrong shape. A non-string
    // value, as in {"a": 1}, gives the same error as a top-level array.
    EXPECT_EQ(StringTable::fromJson("{").error(), StringTableError::malformedJson);
    EXPECT_EQ(StringTable::fromJson("[1, 2]").error(), StringTableError::notAnObject);
    EXPECT_EQ(StringTable::fromJson(R"({"a": 1})").error(), StringTableError::notAnObject);
    EXPECT_EQ(StringTable::fromFile("/nonexistent/strings.json").error(), StringTableError::unreadableFile);
}

TEST(StringTable, KitTableHoldsEveryKitKey)
{
    // The macro must expand to a string literal, since it is joined with the path at compile time.
    const auto table = StringTable::fromFile(VEXLO_RESOURCES_DIR "/strings/en.json");
    ASSERT_TRUE(table);
    // These keys are used from code: the zone descriptions are put together in
    // ZonesIntensityModel::fromRanges, and most of the others are returned by validationMessage.
    // Renaming one there or in the JSON needs the same change on the other side.
    for (const char* key :
         {"zones.zone1.description", "zones.zone2.description", "zones.zone3.description", "zones.zone4.description",
          "zones.zone5.description", "textvalidation_error_firstName_max30_characters",
          "textvalidation_error_surname_max80_characters", "textvalidation_error_numeric_characters",
          "textvalidation_error_alphabetic_characters", "textvalidation_error_alphaNumeric_characters",
          "textvalidation_error_email_format", "register_error_password_too_short", "textvalidation_error_repassword",
          "Close", "Done"}) {
        EXPECT_TRUE(table->contains(key)) << key;
    }
}

struct FormatCase {
    const char* format;
    std::vector<FormatArgument> arguments;
    const char* expected;
};

TEST(FormatLocalized, Conversions)
{
    // A width counts the sign, so "%05i" turns -42 into "-0042". "%2$@" picks an argument by its
    // position, counted from one. A string passed to "%d" is inserted as text, and a lone "%" at
    // the end stays.
    const std::vector<FormatCase> cases{
        {"Z%lld", {std::int64_t{3}}, "Z3"},
        {"%lld-%lld%%", {std::int64_t{10}, std::int64_t{19}}, "10-19%"},
        {"%@", {std::string("02'05''")}, "02'05''"},
        {"%02i:%02i", {std::int64_t{2}, std::int64_t{5}}, "02:05"},
        {"%05i|%-4i|%4i", {std::int64_t{-42}, std::int64_t{7}, std::int64_t{7}}, "-0042|7   |   7"},
        {"%2$@ %1$@", {std::string("a"), std::string("b")}, "b a"},
        {"%.1f km", {12.345}, "12.3 km"},
        {"%d", {std::string("text")}, "text"},
        // Conversions without arguments, and ones it does not know, are copied as written:
        // a translated format can never read past the arguments.
        {"%@ and %@", {std::string("one")}, "one and %@"},
        {"%n%x%s", {}, "%n%x%s"},
        {"%5$@", {std::string("a")}, "%5$@"},
        {"100%", {}, "100%"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatLocalized(c.format, c.arguments), c.expected) << c.format;
    }
}
