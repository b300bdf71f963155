#include <chrono>

#include <gtest/gtest.h>

#include "Containers/AppContext.h"
#include "Containers/MediaItemContainer.h"
#include "Domain/PaginationService.h"
#include "VexloKeychain/KeychainController.h"
#include "support/SignedInContext.h"
#include "support/UserService.h"

namespace VexloContainers {
namespace {

using namespace std::chrono_literals;

/// The rider's container's requests past the life of the session's tokens, against the local
/// service, whose clock runs ahead of the program's so that only the service sees them expire.
class SessionTokensTest : public testing::SignedInContext {
protected:
    void SetUp() override
    {
        // The renewed tokens pass the signature check against the key this service signs with.
        (void)VexloApiUser::testing::userService();
        SignedInContext::SetUp();
        (void)fixture.defaults->set("k_BASE_URL_KEY_CLOAK", service().baseUrl() + "/");
    }
};

TEST_F(SessionTokensTest, TheCatalogueGoesOnPastTheAccessTokensLife)
{
    service().advanceClock(301s);
    ASSERT_NE(storeFirstPage(), nullptr);
    const auto stored = fixture.context->keychainController()->getAccesstoken();
    EXPECT_NE(stored, accessToken) << "the renewed token is kept";
    EXPECT_EQ(fixture.useCases.logouts, 0);
    EXPECT_NE(fixture.context->appContainer.get(), nullptr);
}

TEST_F(SessionTokensTest, ARefusedRenewalSignsTheRiderOutThroughTheLogout)
{
    service().advanceClock(1801s);
    auto paging = container->getMediaItemContainer()->getPaginationService();
    paging->start(container->getMainObjectContext());
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.useCases.logouts > 0; }));
    paging->cancel();
    // The reset removes the tokens on the keychain's writer, after the logout was counted.
    fixture.run();
    EXPECT_EQ(fixture.useCases.logouts, 1);
    // The session is gone: the shell shows the sign-in.
    EXPECT_EQ(fixture.context->appContainer.get(), nullptr);
    EXPECT_FALSE(fixture.context->accessToken().has_value());
}

} // namespace
} // namespace VexloContainers
