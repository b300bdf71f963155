/*
 * Runs the API object, and then the whole manager flow, against a local service instead of
 * scripted answers. The fixture connects a recording delegate to the API object, and next() hands
 * out the recorded calls one by one, so a test alternates between one request and one next(). The
 * last test puts a manager in between and plays the network's consent page with a scripted
 * session.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Dispatch/DispatchQueue.h"
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "TestSupport/LocalService.h"
#include "support/Recorders.h"
#include "support/ScriptedWebAuthenticationSession.h"

namespace RouteShareLib {
namespace {

using N = ThirdPartiesAvalilableNetworks;
using Type = ThirdPartiesNetworksManagerErrorType;
using TestSupport::LocalService;

constexpr const char* kRiderUuid = "4D88BCEC-8EC9-5460-B148-4797504B0703";

class NetworksServiceTest : public ::testing::Test {
protected:
    static LocalService& service() { return LocalService::shared(); }

    void SetUp() override
    {
        // The service is shared between tests, so faults set by an earlier one must not reach this
        // one.
        service().clearFaults();
        m_api->setDelegate(m_delegate);
    }

    // Pairs a fresh access token with the rider's id, which the user's constructor turns to lower
    // case.
    ThirdPartiesNetworksUser rider() const
    {
        return {service().accessToken(TestSupport::kRider, TestSupport::kRiderPassword), kRiderUuid};
    }

    // Waits until one more call than before is recorded and returns that one: the third next()
    // waits for three calls and returns calls[2]. Skipping a next() after a request would shift
    // the later ones onto the wrong answers. On a timeout a placeholder call comes back, so the
    // checks fail without reading past the end.
    testing::Call next()
    {
        const auto calls = m_delegate->waitFor(++m_seen);
        return calls.size() >= m_seen ? calls[m_seen - 1] : testing::Call{"timed out"};
    }

    std::shared_ptr<ThirdPartiesNetworksAPI> m_api =
        std::make_shared<ThirdPartiesNetworksAPI>(std::make_shared<const RequestSender>());
    std::shared_ptr<testing::RecordingApiDelegate> m_delegate = std::make_shared<testing::RecordingApiDelegate>();
    std::size_t m_seen = 0;
};

// Relies on the rider starting with GARMIN linked and STRAVA not linked. The final unlink puts
// STRAVA back to that state in the shared service.
TEST_F(NetworksServiceTest, LinkListAndUnlink)
{
    const auto user = rider();
    const auto& base = service().baseUrl();
    m_api->getStatus(base, user, N::GARMIN);
    EXPECT_EQ(next().connected, true);
    m_api->getStatus(base, user, N::STRAVA);
    EXPECT_EQ(next().connected, false);
    m_api->connect(base, "code-from-the-network", user, N::STRAVA);
    EXPECT_EQ(next().name, "connected");
    m_api->getStatus(base, user, N::STRAVA);
    EXPECT_EQ(next().connected, true);
    m_api->disconnect(base, user, N::STRAVA);
    EXPECT_EQ(next().network, N::STRAVA);
    m_api->getStatus(base, user, N::STRAVA);
    EXPECT_EQ(next().connected, false);
}

// Another rider's valid token with this rider's id gives 403, while an empty token gives 401.
TEST_F(NetworksServiceTest, RefusalsCarryTheServersMessage)
{
    const ThirdPartiesNetworksUser other(
        service().accessToken(TestSupport::kOtherRider, TestSupport::kOtherRiderPassword), kRiderUuid);
    const auto& base = service().baseUrl();
    m_api->getStatus(base, other, N::STRAVA);
    const auto status = next();
    ASSERT_TRUE(status.error);
    EXPECT_EQ(status.error->httpErrorCode, 403);
    const auto message = status.error->originalErrorMessage.value_or("");
    // "unknown" is the text used when the answer holds no message, so this shows that the server's
    // own text came through.
    EXPECT_NE(message, "unknown");
    m_api->connect(base, "c", other, N::STRAVA);
    const auto connect = next();
    ASSERT_TRUE(connect.error);
    EXPECT_EQ(connect.error->httpErrorCode, 403);
    EXPECT_EQ(connect.error->originalErrorMessage, message);
    m_api->connect(base, "c", ThirdPartiesNetworksUser("", kRiderUuid), N::STRAVA);
    EXPECT_EQ(next().error->httpErrorCode, 401);
}

TEST_F(NetworksServiceTest, TheWholeLinkThroughTheNetworksPage)
{
    const auto baseUrl = Foundation::Url::parse(service().baseUrl()).value();
    // The port must stay in the host text, since the authorization address is built from it and
    // has to reach the local service.
    const std::string host = baseUrl.host() + ":" + std::to_string(baseUrl.port().value());
    // The network's consent page is served over plain http; it does not echo `state`, which an
    // OAuth server returns, so the script adds it back to the redirect.
    const auto grant = [&](const Foundation::Url& page) -> VexloApiUser::testing::ScriptedOutcome {
        httplib::Client client(service().baseUrl());
        // Repeats the manager's own query and adds the rider's decision to it.
        std::string target = page.percentEncodedPath() + "?" + page.query().value_or("") + "&decision=authorize";
        const auto answer = client.Get(target);
        // Anything but a redirect is played as a closed sheet, which the test then sees as a
        // connect error instead of "connected".
        if (!answer || answer->status != 302) {
            return VexloApiUser::testing::closedByRider();
        }
        std::string state;
        for (const auto& item : page.queryItems()) {
            if (item.name == "state") {
                state = item.value.value_or("");
            }
        }
        // Joining with "&" requires that the Location already has a query.
        return {answer->get_header_value("Location") + "&state=" + state, std::nullopt};
    };
    Dispatch::DispatchQueue main("networks-test-main");
    auto factory = VexloApiUser::testing::ScriptedWebAuthenticationSession::factory(main, grant);
    // create makes the manager the delegate of m_api in place of m_delegate, so next() is of no
    // use from here on.
    auto manager = ThirdPartiesNetworksManager::create(m_api, service().baseUrl(), factory, main, host);
    auto delegate = std::make_shared<testing::RecordingManagerDelegate>();
    manager->setDelegate(delegate);
    const auto user = rider();

    // sync returns once the sheet has been requested, not once the link is made, hence the wait
    // that follows.
    main.sync([&] { manager->requestAuth(user, 4242, "vexlofitness", "vexlo.test", {}, N::TRAINING_PEAKS); });
    const auto linked = delegate->waitFor(1);
    ASSERT_EQ(linked.size(), 1U);
    EXPECT_EQ(linked[0].name, "connected");
    EXPECT_EQ(linked[0].network, N::TRAINING_PEAKS);

    main.sync([&] { manager->getStatus(user, N::TRAINING_PEAKS); });
    // The log keeps growing: waiting for two calls and reading index 1 skips the "connected"
    // entry.
    EXPECT_EQ(delegate->waitFor(2).at(1).connected, true);
    main.sync([&] { manager->deauthenticate(user, N::TRAINING_PEAKS); });
    EXPECT_EQ(delegate->waitFor(3).at(2).name, "disconnected");
}

} // namespace
} // namespace RouteShareLib
