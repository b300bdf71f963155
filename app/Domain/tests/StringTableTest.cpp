/*
 * Checks that the localization keys named in the program's C++ and QML sources have an entry in
 * the English string tables. One side collects the keys of the main table and of the feature
 * tables into a set. The other scans the source text with regular expressions and adds the keys
 * that the store's enumerations return at run time, which no text scan would see. A separate test
 * runs the scanner on small literal snippets.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Domain/LocalicedMultipleOptions.h"
#include "VexloContainer/MediaItem.h"

namespace VexloDomain {
namespace {

struct KeyUse {
    std::string key;
    std::string place;
};

/// The string-table keys a source file names: `LocalizationKey{"..."}` in C++,
/// `Localization.localized("...")` and `Localization.localizedWith("...", ...)` in QML.
std::vector<KeyUse> keysIn(const std::string& text, const std::string& file)
{
    // The key group stops at quotes and backslashes, so a literal with an escape in it is not
    // picked up. Blanks and line breaks between the tokens are allowed.
    static const std::regex cpp(R"re(LocalizationKey\s*\{\s*"([^"\\]*)"\s*\})re");
    static const std::regex qml(R"re(Localization\s*\.\s*localized(?:With)?\s*\(\s*"([^"\\]*)")re");
    // One pattern per file, chosen by extension: the C++ spelling inside a .qml file finds
    // nothing.
    const auto& pattern = file.ends_with(".qml") ? qml : cpp;
    std::vector<KeyUse> uses;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
         ++match) {
        // Lines count from 1 by the newlines before the match. In the scanner test one newline
        // precedes "b_c", which gives "A.cpp:2".
        const auto line = 1 + std::count(text.begin(), text.begin() + match->position(0), '\n');
        uses.push_back({(*match)[1].str(), file + ":" + std::to_string(line)});
    }
    return uses;
}

// A file that cannot be opened gives an empty text. For a table the JSON parser then throws, while
// for a source file the scan just finds no keys.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Being a set, it takes a key that several tables define without complaint.
std::set<std::string> englishKeys()
{
    const auto table =
        nlohmann::json::parse(contents(std::filesystem::path(VEXLO_SOURCE_DIR) / "resources/strings/en.json"));
    std::set<std::string> keys;
    for (const auto& [key, value] : table.items()) {
        keys.insert(key);
    }
    // Features that bring their own table (strings/en.json in their folder) add its keys.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(VEXLO_SOURCE_DIR) / "app")) {
        // Both names must match, so an en.json outside a folder called strings is not taken for a
        // table.
        if (entry.is_regular_file() && entry.path().filename() == "en.json" &&
            entry.path().parent_path().filename() == "strings") {
            const auto feature = nlohmann::json::parse(contents(entry.path()));
            for (const auto& [key, value] : feature.items()) {
                keys.insert(key);
            }
        }
    }
    return keys;
}

TEST(StringTableTest, TheScannerFindsKeysWrittenEitherWay)
{
    const auto cpp = keysIn("auto a = LocalizationKey{\"LEVEL.EASY\"};\nx(LocalizationKey{ \"b_c\" });", "A.cpp");
    ASSERT_EQ(cpp.size(), 2U);
    EXPECT_EQ(cpp[0].key, "LEVEL.EASY");
    EXPECT_EQ(cpp[1].key, "b_c");
    EXPECT_EQ(cpp[1].place, "A.cpp:2");
    const auto qml =
        keysIn("text: Localization.localized(\"Close\")\ntext: Localization.localizedWith(\"Z%lld\", [1])", "View.qml");
    ASSERT_EQ(qml.size(), 2U);
    EXPECT_EQ(qml[1].key, "Z%lld");
    EXPECT_TRUE(keysIn("LocalizationKey{\"x\"}", "View.qml").empty());
}

TEST(StringTableTest, EveryKeyTheProgramNamesHasAnEnglishEntry)
{
    const auto english = englishKeys();
    std::vector<KeyUse> uses;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(VEXLO_SOURCE_DIR) / "app")) {
        const auto extension = entry.path().extension();
        // Test sources are left out because they name made-up keys, such as "b_c" above, that have
        // no table entry.
        if (!entry.is_regular_file() || entry.path().string().find("/tests/") != std::string::npos ||
            (extension != ".h" && extension != ".cpp" && extension != ".qml")) {
            continue;
        }
        auto found = keysIn(contents(entry.path()), entry.path().string());
        uses.insert(uses.end(), found.begin(), found.end());
    }
    // Keys the store's enumerations hand to the program.
    for (const auto level : VexloContainer::MediaItem::allLevels) {
        uses.push_back({VexloContainer::MediaItem::description(level), "MediaItem::Level"});
    }
    for (const auto type : VexloContainer::MediaItem::allTrainingTypes) {
        uses.push_back({VexloContainer::MediaItem::description(type), "MediaItem::TrainingType"});
    }
    // A floor on the count: if a pattern stopped matching, the loop below would have little to
    // check and could pass for that reason.
    EXPECT_GE(uses.size(), TrainingHoursAdapter::options().size() + GenderAdapter::options().size());
    for (const auto& use : uses) {
        // EXPECT rather than ASSERT, so one run lists all the missing keys with their places.
        EXPECT_TRUE(english.contains(use.key)) << "\"" << use.key << "\" (" << use.place << ") has no entry in en.json";
    }
}

} // namespace
} // namespace VexloDomain
