/*
 * Checks that a signed-in session hands out one shared service for third-party links and that the
 * connections screen reads from that same service. The tests ask the container for the service,
 * pump the fixture until its loading flag clears, and only then trust its link values. The service
 * lives until the session's containers are reset.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Containers/ConnectionsContainer.h"
#include "Domain/ThridPartiesService.h"
#include "ThirdPartiesScreenModel.h"
#include "VexloContainer/User.h"
#include "support/SignedInContext.h"

namespace VexloContainers::testing {
namespace {

using Network = RouteShareLib::ThirdPartiesAvalilableNetworks;

class ConnectionsContainerTest : public SignedInContext {
protected:
    void SetUp() override
    {
        SignedInContext::SetUp();
        // The local service's fixture rider, whose links it keeps (GARMIN, not STRAVA).
        container->user()->setUuid(Foundation::Uuid::parse("4D88BCEC-8EC9-5460-B148-4797504B0703").value());
    }
};

TEST_F(ConnectionsContainerTest, OneServicePerSessionAskingTheRidersLinks)
{
    const auto service = container->getThirdPartiesService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(container->getThirdPartiesService(), service) << "kept";
    // An ASSERT, since the link values below say nothing while loading still runs.
    ASSERT_TRUE(fixture.runUntil([&] { return !service->isLoading.get(); }));
    EXPECT_FALSE(service->alert.get().has_value());
    EXPECT_TRUE(service->isConnectedTo(Network::GARMIN));
    // The rider is linked to GARMIN and this still reads false, so `isConnected` does not mean
    // that some network is linked.
    EXPECT_FALSE(service->isConnected.get());

    // The connections screen shows that same service.
    const auto screen = container->getConnectionsContainer()->getThirdPartiesScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isConnected());
    EXPECT_EQ(screen->buttonLook(), VexloConnections::ThirdPartiesScreenModel::Connect);

    container->resetContainers();
    EXPECT_EQ(container->getThirdPartiesService(), nullptr) << "none after the session's reset";
}

TEST_F(ConnectionsContainerTest, NoServiceUntilTheSessionHasAnAccessToken)
{
    // A refresh token alone gives neither service nor screen.
    fixture.signIn(std::nullopt, refreshToken);
    EXPECT_EQ(container->getThirdPartiesService(), nullptr);
    EXPECT_EQ(container->getConnectionsContainer()->getThirdPartiesScreen(), nullptr) << "an empty row";
    fixture.signIn(accessToken, refreshToken);
    const auto service = container->getThirdPartiesService();
    ASSERT_NE(service, nullptr) << "a later request tries again";
    fixture.signIn("another-token", refreshToken);
    EXPECT_EQ(container->getThirdPartiesService(), service) << "a new token does not rebuild it";
    // Waits out the load before the test's objects go.
    ASSERT_TRUE(fixture.runUntil([&] { return !service->isLoading.get(); }));
}

} // namespace
} // namespace VexloContainers::testing
