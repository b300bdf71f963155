/*
 * Checks how the library behaves when its settings are absent: signature checks report that the
 * key is unavailable, and requests report which base URL they lack. Both the key file path and the
 * standard defaults are set through static calls, so each test puts its own state in place before
 * using the library.
 */
#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloApiUser/APIUser.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloApiUser/UserClient.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/AwaitOutcome.h"
#include "support/TestKeys.h"

// A process without base URLs and without a key file: nothing is sent and every failure says why.
namespace VexloApiUser {
namespace {

TEST(UnconfiguredTest, NoKeyFileMakesEverySignatureCheckFailWhilePayloadsStillRead)
{
    // The parent folder does not exist either, so no file can be found at this path. The token
    // below is well formed, which leaves the absent key as the one reason for the failures.
    TokenHelper::setPublicKeyFile(std::filesystem::temp_directory_path() / "vexlo-no-such-dir" / "pbpublic.pem");
    const testing::TestKey key;
    const auto token = key.sign(testing::riderClaims());
    EXPECT_EQ(TokenHelper::signatureVerifier(), nullptr);
    EXPECT_EQ(TokenHelper::isValid(token).error(), TokenError::keyUnavailable());
    EXPECT_EQ(TokenHelper::isValid(token).error().text, "pbpublic");
    EXPECT_EQ(TokenHelper::payload(token)->preferred_username, "rider@vexlo.test");
    // The sign-in check must pass on the reason it could not decide. Reporting a rejected
    // signature here would blame the token for a missing file.
    const auto verified =
        testing::awaitOutcome(TokenHelper::verifyToken(LoginDataDTO{{}, 0, 0, 0, "r", {}, token, {}}));
    ASSERT_TRUE(verified.error);
    EXPECT_EQ(*verified.error->as<TokenError>(), TokenError::keyUnavailable());
}

TEST(UnconfiguredTest, RequestsWithoutBaseUrlsFailBeforeSending)
{
    // The store in memory replaces the standard one before the client is used, so base URLs saved
    // on the machine cannot reach the test.
    Foundation::UserDefaults::setStandard(Foundation::UserDefaults::makeInMemory());
    // Building the client succeeds without base URLs, and the service account is filled in so that
    // it cannot be the setting that is reported.
    const UserClient client(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()),
        ServiceAccount{"service", "password"});
    const auto signIn = testing::awaitOutcome(client.loginUser("rider", "pw"));
    ASSERT_TRUE(signIn.error);
    EXPECT_EQ(signIn.error->as<ConfigurationError>()->setting, ConfigurationError::Setting::identityBaseURL);
    const auto profile = testing::awaitOutcome(client.getUserProfile("rider", "t", std::nullopt));
    ASSERT_TRUE(profile.error);
    EXPECT_EQ(profile.error->as<ConfigurationError>()->setting, ConfigurationError::Setting::userApiBaseURL);
    EXPECT_FALSE(client.login("google"));
    EXPECT_TRUE(APIUser(APIUser::GetUserProfile{"rider", "t"}).baseURL().empty());

    (void)Foundation::UserDefaults::standard()->set(APIUser::identityBaseURLKey, std::string("https://id.vexlo.test/"));
    // The client that failed above now succeeds, so the base URL is read at the call and not kept
    // from construction. The slash ending the base URL is not doubled in the result.
    const auto page = client.login("google");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->url.absoluteString().starts_with(
        "https://id.vexlo.test/auth/realms/vexlo/protocol/openid-connect/auth?"));
}

} // namespace
} // namespace VexloApiUser
