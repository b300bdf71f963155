/*
 * Runs one sign-in and one refresh against the shared local service while the token helper points
 * at a key path that should not exist. Both must end in keyUnavailable without delivering a value,
 * and each must leave one error line in the recording sink.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "TestSupport/LocalService.h"
#include "VexloApiUser/APIUser.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloApiUser/UserClient.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/AwaitOutcome.h"
#include "support/RecordingSink.h"

// A process whose key file is missing: the server's token replies arrive, and every one of them
// is refused by the sign-in check.
namespace VexloApiUser {
namespace {

using TestSupport::kRider;
using TestSupport::kRiderPassword;
using TestSupport::LocalService;

TEST(NoKeyServiceTest, SignInAndRefreshFailAfterTheServerAnswered)
{
    auto& service = LocalService::shared();
    (void)Foundation::UserDefaults::standard()->set(APIUser::identityBaseURLKey, service.baseUrl() + "/");
    // Set before the client makes its first call, so that both replies are checked against the
    // missing file.
    TokenHelper::setPublicKeyFile(std::filesystem::temp_directory_path() / "vexlo-no-such-dir" / "pbpublic.pem");
    // The sink, the identifier and the level are set up before any call, so that the lines counted
    // below are captured.
    auto sink = std::make_shared<LogCentral::testing::RecordingSink>(UserClient::logIdentifier);
    LogCentral::Logger::addLogging(sink);
    LogCentral::Logger::enableBundleIdentifier(UserClient::logIdentifier);
    LogCentral::Logger::enableLevel(LogCentral::LogLevel::error);

    const UserClient client(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    // The refresh needs real tokens, so they are taken from the service directly. Clearing the
    // record afterwards keeps this preparation out of the request count below.
    const auto answer = service.tokenAnswer(kRider, kRiderPassword);
    service.clearRecorded();
    const auto signIn = testing::awaitOutcome(client.loginUser(kRider, kRiderPassword));
    const auto refresh = testing::awaitOutcome(client.refreshToken(kRider, answer.at("access_token").get<std::string>(),
                                                                   answer.at("refresh_token").get<std::string>()));
    for (const auto* outcome : {&signIn, &refresh}) {
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(*outcome->error->as<TokenError>(), TokenError::keyUnavailable());
        EXPECT_TRUE(outcome->values.empty());
    }
    // One request per call shows that the failure follows the reply and does not replace the
    // request.
    EXPECT_EQ(service.recorded().size(), 2U) << "both token requests were answered";
    const auto lines = sink->messages();
    ASSERT_EQ(lines.size(), 2U);
    // Sign-in and refresh must log the same function, because both pass through the same check.
    for (const auto& line : lines) {
        EXPECT_EQ(line.function(), "checkLoginData(obs:)");
        EXPECT_EQ(line.text(), "keyUnavailable: pbpublic");
    }
}

} // namespace
} // namespace VexloApiUser
