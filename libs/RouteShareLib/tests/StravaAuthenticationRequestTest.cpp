/*
 * Checks the authorization address that StravaAuthenticationRequest builds: the order and text of
 * its query items, the optional state, and the choice between http and https by host.
 */
#include <gtest/gtest.h>

#include "RouteShareLib/StravaAuthenticationRequest.h"

namespace RouteShareLib {
namespace {

TEST(StravaAuthenticationRequestTest, QueryItemsInOrder)
{
    const auto url = StravaAuthenticationRequest(-42, "vexlofitness", "vexlo.test", ApprovalPrompt::force).getURL();
    ASSERT_TRUE(url);
    // The redirect is the scheme, "://" and the domain joined, and without a state the query ends
    // at the scope.
    EXPECT_EQ(url->absoluteString(), "https://www.strava.com/oauth/mobile/authorize?response_type=code&client_id=-42"
                                     "&redirect_uri=vexlofitness://vexlo.test&approval_prompt=force"
                                     "&scope=read_all,profile:read_all,profile:write,activity:read_all,activity:write");

    const auto withState =
        StravaAuthenticationRequest(7, "", "d", ApprovalPrompt::auto_, "S 1", "127.0.0.1:8080").getURL();
    ASSERT_TRUE(withState);
    const auto items = withState->queryItems();
    ASSERT_EQ(items.size(), 6U);
    // An empty scheme is not refused; the separator and domain remain.
    EXPECT_EQ(items[2].value, "://d");
    EXPECT_EQ(items[3].value, "auto");
    EXPECT_EQ(items[5].name, "state");
    // The space survives the trip through the address, because queryItems gives decoded values.
    EXPECT_EQ(items[5].value, "S 1");
    EXPECT_EQ(withState->host(), "127.0.0.1");

    // A host with a space yields no address at all.
    EXPECT_FALSE(StravaAuthenticationRequest(1, "a", "b", ApprovalPrompt::force, "", "bad host").getURL());
    EXPECT_EQ(approvalPromptFromRawValue("auto"), ApprovalPrompt::auto_);
    EXPECT_FALSE(approvalPromptFromRawValue("Force"));
}

// The whole host must be a loopback name or address: "localhost.example.com" merely starts like
// one and gets https, as does the private address 10.0.0.1.
TEST(StravaAuthenticationRequestTest, PlainHttpOnlyToThisMachine)
{
    struct Case {
        const char* host;
        const char* scheme;
    };
    for (const auto& [host, scheme] :
         {Case{"127.0.0.1:8080", "http"}, Case{"localhost", "http"}, Case{"[::1]:9000", "http"},
          Case{"127.0.0.1.example.com", "https"}, Case{"localhost.example.com", "https"},
          Case{"www.strava.com", "https"}, Case{"10.0.0.1:8080", "https"}}) {
        const auto url = StravaAuthenticationRequest(1, "vexlofitness", "d", ApprovalPrompt::force, "", host).getURL();
        ASSERT_TRUE(url) << host;
        EXPECT_EQ(url->scheme(), scheme) << host;
    }
}

} // namespace
} // namespace RouteShareLib
