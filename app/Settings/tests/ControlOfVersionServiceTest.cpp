/*
 * Tests the parts of the version check that need no server: comparing two version texts, choosing
 * between two server addresses, building the request address and decoding the answer. The
 * comparison runs from a table in which each pair of texts carries the rule it shows. The address
 * and decoding tests also pin down the input that must give no result.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "Settings/ControlOfVersionService.h"
#include "Settings/VersionModel.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloSettings {
namespace {

TEST(ControlOfVersionService, ComparesTheFirstTwoPartsAsNumbers)
{
    struct Case {
        std::string_view published;
        std::string_view installed;
        bool required;
        const char* rule;
    };
    // The order is decided by the first part, then by the second. For 1.10 against 1.9 the first
    // parts tie and 10 is larger than 9, so an update is required, although as text or as a
    // decimal 1.10 would rank lower. The 23-digit pair differs only in its last digit: a 64-bit
    // integer would overflow, and a double would round both to the same value. Input that does not
    // give two numbers on each side expects false, so an unreadable version must not demand an
    // update.
    const Case cases[] = {
        {"2.0", "1.9", true, "a newer major version"},
        {"1.3", "1.2.7", true, "a newer minor version; the installed third part does not count"},
        {"1.10", "1.9", true, "10 is a larger number than 9"},
        {"1.2", "1.10", false, "2 is a smaller number than 10"},
        {"10.0", "9.5", true, "the major version compares as a number"},
        {"1.2.9", "1.2.0", false, "a third part never counts"},
        {"1.4", "1.4", false, "the same version"},
        {"01.05", "1.4", true, "leading zeros do not change the number"},
        {"1.04", "1.4", false, "1.04 is 1.4"},
        {"99999999999999999999999.0", "99999999999999999999998.9", true, "numbers beyond 64 bits"},
        {"1.9", "2.0", false, "an older published version"},
        {"2", "1.0", false, "a published version of one part"},
        {"2.0", "1", false, "an installed version of one part"},
        {"", "1.0", false, "an empty published version"},
        {"2.0", "", false, "an empty installed version"},
        {"2.x", "1.0", false, "a part that is not a number"},
        {"2..1", "1.0", false, "an empty second part"},
        {" 2.0", "1.0", false, "parts are not trimmed"},
        {"-2.0", "1.0", false, "no signs"},
        {"1.0", "0.1.0-beta", true, "only the installed first two parts are read"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlOfVersionService::isUpdateRequired(c.published, c.installed), c.required)
            << c.published << " against " << c.installed << ": " << c.rule;
    }
}

TEST(ControlOfVersionService, ChoosesTheBaseURLByTheQaSwitch)
{
    const ControlOfVersionService::BaseURLs urls{"https://api.vexlo.example/api/v1.0/",
                                                 "https://api-qa.vexlo.example/api/v1.0/"};
    // A new in-memory store lacks the key, which gives the absent case. Each later set replaces
    // the value before it, so every expectation depends on the line just above it.
    const auto defaults = Foundation::UserDefaults::makeInMemory();
    EXPECT_EQ(ControlOfVersionService::apiBaseURL(*defaults, urls), urls.production) << "absent";
    (void)defaults->set(ControlOfVersionService::qaServerKey, false);
    EXPECT_EQ(ControlOfVersionService::apiBaseURL(*defaults, urls), urls.production) << "false";
    (void)defaults->set(ControlOfVersionService::qaServerKey, true);
    EXPECT_EQ(ControlOfVersionService::apiBaseURL(*defaults, urls), urls.integration) << "true";
    (void)defaults->set(ControlOfVersionService::qaServerKey, std::string("true"));
    EXPECT_EQ(ControlOfVersionService::apiBaseURL(*defaults, urls), urls.production) << "a text is not a Boolean";
}

TEST(ControlOfVersionService, JoinsTheVersionAddressAsPlainText)
{
    const auto url = ControlOfVersionService::versionURL("https://api.vexlo.example/api/v1.0/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://api.vexlo.example/api/v1.0/software/VANTOSA_IOS");
    EXPECT_FALSE(ControlOfVersionService::versionURL("")) << "no address, no check";
    // Without an address there is nothing to await, so a null session is enough here.
    EXPECT_FALSE(ControlOfVersionService(nullptr, std::nullopt).checkVersion("1.0"));
}

TEST(VersionModel, NeedsOnlyTheVersionText)
{
    const VexloHttpFetcher::VexloDecoder decoder;
    const auto minimal = decoder.decode<VersionModel>(R"({"version":"2.1","extra":1})");
    ASSERT_TRUE(minimal);
    // The two optional fields come out as nullopt when their keys are missing, and the unknown key
    // "extra" does no harm.
    EXPECT_EQ(*minimal, (VersionModel{std::nullopt, "2.1", std::nullopt}));
    EXPECT_FALSE(decoder.decode<VersionModel>(R"({"type":"VANTOSA_IOS","url":"x"})")) << "no version";
    EXPECT_FALSE(decoder.decode<VersionModel>(R"({"version":21})")) << "a version that is not a text";
}

} // namespace
} // namespace VexloSettings
