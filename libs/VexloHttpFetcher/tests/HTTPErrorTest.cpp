/*
 * Checks how an HTTP status and a response body become an HTTPError, how that error is turned into
 * an ErrorValue, and how the general Error wraps it.
 */
#include <gtest/gtest.h>

#include "VexloHttpFetcher/Error.h"

namespace VexloHttpFetcher {
namespace {

TEST(HTTPErrorTest, JsonDataHoldsTheParsedBodyOrUnknownError)
{
    // A bare null is a parsed body and stays null; this fallback object stands in for the HTML
    // page and the empty body, which are not JSON.
    const nlohmann::json unknown = {{"error", "Unknown error"}};
    const struct {
        const char* body;
        nlohmann::json jsonData;
    } cases[] = {
        {R"({"error":"invalid_grant","error_description":"Bad credentials"})",
         {{"error", "invalid_grant"}, {"error_description", "Bad credentials"}}},
        {"\"plain text in quotes\"", "plain text in quotes"},
        {"[1,2]", {1, 2}},
        {"42", 42},
        {"null", nullptr},
        {"<html><body>Bad Request</body></html>", unknown},
        {"", unknown},
    };
    for (const auto& c : cases) {
        const auto error = HTTPError::fromResponse(400, c.body);
        EXPECT_EQ(error.jsonData(), c.jsonData) << c.body;
        // The one entry is jsonData, which is there even when its value is null.
        EXPECT_EQ(error.userInfo().size(), 1U);
    }
}

TEST(HTTPErrorTest, ValueCarriesTheStatusCodeDomainAndUserInfo)
{
    const auto error = HTTPError::fromResponse(403, R"({"error":"forbidden"})");
    EXPECT_EQ(error.code(), 403);
    EXPECT_EQ(error.statusCode(), 403);
    EXPECT_EQ(error.domain(), HTTPError::errorDomain);
    const ErrorValue value = error.value();
    EXPECT_EQ(value.code, 403);
    EXPECT_EQ(value.domain, error.domain());
    EXPECT_EQ(value.userInfo, error.userInfo());
    EXPECT_EQ(value.userInfo["jsonData"]["error"], "forbidden");

    const Error wrapped(error);
    // The status survives wrapping, and an HTTP answer does not count as missing reachability,
    // unlike the client error below.
    EXPECT_EQ(wrapped.httpStatusCode(), 403);
    EXPECT_FALSE(wrapped.isNoReachability());
    EXPECT_TRUE(Error(ClientError::noReachability()).isNoReachability());
}

} // namespace
} // namespace VexloHttpFetcher
