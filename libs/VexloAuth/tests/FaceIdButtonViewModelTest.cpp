// The biometric re-login button's flow over real parts (the local service's identity server, a
// private keyring) and an authenticator the test answers: refusals change nothing, no stored
// password holds `success` false for 4 s, a stored one signs in with `animate` toggled and then
// following the sign-in, a refused one raises the credentials alert.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloAuth/FaceIdButtonViewModel.h"
#include "support/AuthServiceTest.h"
#include "support/FakeBioMetricIDAuth.h"
#include "support/FormBody.h"
#include "support/UserService.h"

using namespace VexloAuth;
using namespace VexloAuth::testing;
using namespace std::chrono_literals;
using Case = LoginAlertsBuilder::Case;

namespace {

class FaceIdButtonViewModelTest : public AuthServiceTest {
protected:
    void SetUp() override
    {
        AuthServiceTest::SetUp();
        m_model = std::make_shared<FaceIdButtonViewModel>(*m_container, m_authenticator, kRider);
        m_animations = m_model->animate.publisher().sink([this](bool value) { m_animated.push_back(value); });
        m_successValues = m_model->success.publisher().sink([this](bool value) { m_successes.push_back(value); });
    }

    /// The button pressed and the authenticator answering `failure` (none: the rider proved
    /// presence); the alerts the button would show.
    void press(std::optional<std::string> failure)
    {
        m_model->authenticate([this](std::optional<LoginAlertsBuilder> alert) { m_alerts.push_back(alert); });
        m_authenticator->answer(std::move(failure));
    }
    /// The password grants the identity server saw for the rider.
    std::size_t passwordGrants() const
    {
        std::size_t grants = 0;
        for (const auto& request : requestsTo(kTokenPath)) {
            const auto form = VexloApiUser::testing::formFields(request.value("body", std::string()));
            // The form's values stay percent-encoded.
            grants += form.value("grant_type", "") == "password" && form.value("username", "") == "rider%40vexlo.test";
        }
        return grants;
    }

    std::shared_ptr<FakeBioMetricIDAuth> m_authenticator = std::make_shared<FakeBioMetricIDAuth>();
    std::shared_ptr<FaceIdButtonViewModel> m_model;
    std::vector<bool> m_animated;
    std::vector<bool> m_successes;
    std::vector<std::optional<LoginAlertsBuilder>> m_alerts;
    Reactive::AnyCancellable m_animations;
    Reactive::AnyCancellable m_successValues;
};

} // namespace

TEST_F(FaceIdButtonViewModelTest, ARefusedAuthenticationChangesNothingAndShowsNoAlert)
{
    ASSERT_TRUE(signIn());
    VexloApiUser::testing::userService().clearRecorded();
    for (const auto* refusal : {"You pressed cancel.", "You pressed password.", "Touch ID not available",
                                "There was a problem verifying your identity."}) {
        SCOPED_TRACE(refusal);
        press(std::string(refusal));
        m_main.advance(5s);
        EXPECT_TRUE(m_alerts.empty());
        EXPECT_EQ(m_animated, std::vector<bool>{false}) << "no turn";
        EXPECT_FALSE(m_model->success.get());
    }
    EXPECT_EQ(passwordGrants(), 0u) << "no sign-in was attempted";
    // A refusal ends the press: the next one runs.
    press(std::nullopt);
    ASSERT_TRUE(m_main.runUntil([&] { return m_animated.size() == 4 && !m_animated.back(); }));
    EXPECT_EQ(passwordGrants(), 1u);
}

TEST_F(FaceIdButtonViewModelTest, WithoutAStoredPasswordNoSignInAndSuccessIsFalseForFourSeconds)
{
    press(std::nullopt);
    // The lookup's answer sets `success` (to false) once the keychain has answered.
    ASSERT_TRUE(m_main.runUntil([&] { return m_successes.size() == 2; }));
    EXPECT_EQ(m_successes, (std::vector<bool>{false, false}));
    EXPECT_EQ(m_animated, (std::vector<bool>{false, true})) << "toggled when the lookup starts";
    std::weak_ptr<FaceIdButtonViewModel> released = m_model;
    m_model.reset();
    ASSERT_FALSE(released.expired()) << "the 4-second timer holds the model";
    m_main.advance(3900ms);
    EXPECT_EQ(m_successes.back(), false);
    m_main.advance(100ms);
    EXPECT_EQ(m_successes, (std::vector<bool>{false, false, true})) << "true once the 4 s are over";
    EXPECT_TRUE(released.expired()) << "the timer let the model go";
    EXPECT_EQ(passwordGrants(), 0u);
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(FaceIdButtonViewModelTest, AStoredPasswordSignsInWithTheAnimationFollowingTheSignIn)
{
    ASSERT_TRUE(signIn());
    VexloApiUser::testing::userService().clearRecorded();
    press(std::nullopt);
    // Pressed again while the sign-in runs: nothing is asked, nothing more is sent.
    ASSERT_TRUE(m_main.runUntil([&] { return m_animated.size() >= 3; }));
    press(std::nullopt);
    ASSERT_TRUE(m_main.runUntil([&] { return m_animated.size() >= 2 && !m_animated.back(); }));
    // Toggled when the lookup starts, true when the sign-in starts, false when it ends: each value
    // is one more turn of the button.
    EXPECT_EQ(m_animated, (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(m_model->success.get());
    EXPECT_EQ(passwordGrants(), 1u);
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(FaceIdButtonViewModelTest, AStoredPasswordTheServerRefusesShowsTheCredentialsAlert)
{
    ASSERT_TRUE(m_manager.savePassword("not-the-password", kRider, kKeychainServer));
    m_storage->flush();
    press(std::nullopt);
    ASSERT_TRUE(m_main.runUntil([&] { return !m_alerts.empty(); }));
    ASSERT_TRUE(m_alerts.back());
    EXPECT_EQ(m_alerts.back()->value(), Case::loginFailCredentials);
    ASSERT_TRUE(m_main.runUntil([&] { return !m_animated.back(); }));
    EXPECT_FALSE(m_model->animate.get()) << "back to false when the sign-in ends";
    EXPECT_EQ(passwordGrants(), 1u);
}

TEST_F(FaceIdButtonViewModelTest, TheButtonShowsOnlyWhereTheMachineOffersAReader)
{
    const struct {
        VexloKeychain::BiometricType type;
        bool visible;
        const char* symbol;
    } rows[] = {{VexloKeychain::BiometricType::none, false, "touchid"},
                {VexloKeychain::BiometricType::touchID, true, "touchid"},
                {VexloKeychain::BiometricType::faceID, true, "faceid"}};
    for (const auto& row : rows) {
        m_authenticator->type = row.type;
        EXPECT_EQ(m_model->isVisible(), row.visible);
        EXPECT_EQ(m_model->symbolName(), row.symbol);
    }
}
