/*
 * Checks the table of web links: each link has a raw value that is also its string key, a title
 * key, and an address obtained by localizing the raw value. A stand-alone function plays the
 * localizer, with one key left out on purpose. The rating link takes a further step through
 * rateAppURL, which is also tested alone.
 */
#include <string>

#include <gtest/gtest.h>

#include "Components/VexloConstants.h"

namespace VexloComponents {
namespace {

using WebLinks = VexloConstants::WebLinks;

// Answers three keys and returns any other unchanged, which is how an untranslated key reaches the
// URL code. The privacy key is absent, so its row expects no address.
std::string tables(std::string_view key)
{
    if (key == "configuration_support") {
        return "https://help.vexlo.example/support";
    }
    if (key == "configuration_terms_url") {
        return "https://vexlo.example/terms";
    }
    if (key == "appStoreLink") {
        return "https://vexlo.example/download";
    }
    return std::string(key);
}

TEST(VexloConstantsTest, EachLinkHasItsRawValueTitleAndAddress)
{
    struct Row {
        WebLinks link;
        std::string_view rawValue;
        std::string_view title;
        std::optional<std::string> url;
    };
    const Row rows[] = {
        {WebLinks::general, "configuration_terms_url", "configuration_terms_conditions", "https://vexlo.example/terms"},
        // No entry in the tables: the key itself forms no URL.
        {WebLinks::privacy, "configuration_privacy_url", "configuration_privacy_policy", std::nullopt},
        {WebLinks::faq, "configuration_support", "configuration_feedback", "https://help.vexlo.example/support"},
        // The store page is the deployment's, as the update screen opens it; asked to review.
        {WebLinks::rateApp, "appStoreLink", "configuration_app_rate",
         "https://vexlo.example/download?action=write-review"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.rawValue));
        EXPECT_EQ(rawValue(row.link), row.rawValue);
        EXPECT_EQ(title(row.link).key, row.title);
        // The reverse lookup must return the same link, so no two of these links may share a raw
        // value.
        EXPECT_EQ(webLink(row.rawValue), row.link);
        const auto address = url(row.link, tables);
        // Turns the address into optional text, so a missing address and a wrong one both show up
        // in a single comparison.
        EXPECT_EQ(address ? std::optional(address->absoluteString()) : std::nullopt, row.url);
    }
}

TEST(VexloConstantsTest, RawValuesMatchExactly)
{
    EXPECT_EQ(webLink("configuration_terms_url"), WebLinks::general);
    // One capital letter is enough to miss, so the lookup is case-sensitive.
    EXPECT_EQ(webLink("Configuration_terms_url"), std::nullopt);
    EXPECT_EQ(webLink(""), std::nullopt);
}

TEST(VexloConstantsTest, TheReviewAddressIsTheStorePageWithExactlyOneQueryItem)
{
    // The page already carries a query, to show that "ref=settings" is replaced and not added to,
    // while scheme, host and path are kept.
    const auto address = rateAppURL("https://store.vexlo.example/app/vexlo?ref=settings");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme(), "https");
    EXPECT_EQ(address->host(), "store.vexlo.example");
    EXPECT_EQ(address->path(), "/app/vexlo");
    ASSERT_EQ(address->queryItems().size(), 1U);
    EXPECT_EQ(address->queryItems().front().name, "action");
    EXPECT_EQ(address->queryItems().front().value, "write-review");
    // No store page in the deployment: no review address.
    EXPECT_EQ(rateAppURL("appStoreLink"), std::nullopt);
    // The line above passes the bare key, as an untranslated lookup would return it; an empty text
    // must be refused in the same way.
    EXPECT_EQ(rateAppURL(""), std::nullopt);
}

} // namespace
} // namespace VexloComponents
