#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include "Containers/UseCaseLayer.h"
#include "Domain/UserService.h"
#include "Profile/ProfileView.h"
#include "Shell/AppState.h"
#include "Shell/LoadAppContentViewModel.h"
#include "TestSupport/TemporaryFolder.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/LoginViewModel.h"
#include "VexloAuthScreens/SignInViewFactory.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureManager.h"
#include "VexloKeychain/SecureStore.h"
#include "support/ContextFixture.h"
#include "support/SecretServiceSession.h"
#include "support/UserService.h"

namespace VexloShell {
namespace {

using Content = LoadAppContentViewModel::Content;
using VexloContainers::testing::ContextFixture;

constexpr const char* kRider = "rider@vexlo.test";
constexpr const char* kRiderPassword = "rider-password";
const std::string kProfilePath = std::string("/users/") + kRider;
const std::string kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
const std::string kLogoutPath = "/auth/realms/vexlo/protocol/openid-connect/logout";
constexpr VexloKeychain::ItemClass kItemClasses[] = {VexloKeychain::ItemClass::internetPassword,
                                                     VexloKeychain::ItemClass::genericPassword,
                                                     VexloKeychain::ItemClass::key};

/// The rider's session as the rider lives it, on virtual time: the sign-in gate over the
/// program's real use-case layer, a store file, the keychain over the Secret Service of a private
/// session bus, and the local service in this process. A run of the program is one context; a
/// restart makes the next over the same store file, keyring and settings.
class SessionOverServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring().ready()) << keyring().failure();
        service().clearFaults();
        launch();
    }
    void TearDown() override
    {
        quit();
        service().clearFaults();
    }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }
    static VexloKeychain::testing::SecretServiceSession& keyring()
    {
        return VexloKeychain::testing::SecretServiceSession::shared();
    }

    /// A start of the program: its context, then the gate on screen with its launch animation.
    void launch()
    {
        ContextFixture::Options options;
        options.useCases = std::make_shared<VexloContainers::UseCaseLayer>();
        options.inMemoryStore = false;
        options.storeDirectory = m_storeFolder.path();
        options.keychainStorage = VexloKeychain::KeychainStorage::makeDefault();
        options.defaults = m_defaults;
        m_fixture = std::make_unique<ContextFixture>(options);
        m_defaults = m_fixture->defaults;
        (void)m_defaults->set("k_BASE_URL", service().baseUrl());
        (void)m_defaults->set("k_BASE_URL_KEY_CLOAK", service().baseUrl() + "/");
        auto& context = *m_fixture->context;
        ASSERT_TRUE(
            m_fixture->runUntil([&] { return context.persistentStoreIsReady.get() && context.keychainIsReady.get(); }));
        m_appState = std::make_unique<AppStateAction>();
        m_gate = std::make_unique<LoadAppContentViewModel>(context, *m_appState, m_fixture->scheduler);
        m_gate->start();
        m_gate->launchShown();
        m_fixture->run();
    }
    /// The program quits: what its keychain was asked for has reached the keyring.
    void quit()
    {
        m_profile.reset();
        m_gate.reset();
        m_fixture.reset();
        m_appState.reset();
    }

    /// The fixture rider signs in through the login form's use case; the gate then downloads the
    /// profile. True once that download has let the rider in or shown its failure.
    bool signIn()
    {
        auto useCase = m_fixture->context->authContainer().resolveDoLoginUseCase(kRider, kRiderPassword);
        useCase->execute([](VexloAuth::LoginAlertsBuilder) {}, [](bool) {});
        return m_fixture->runUntil([&] { return letIn() || m_gate->content.get() == Content::failure; });
    }
    bool letIn() const
    {
        return m_appState->state.get() == AppState::profileFilled && m_fixture->context->appContainer.get();
    }
    /// True once the gate has decided: the rider let in, the failure shown, or signed out (the
    /// sign-out ended).
    bool decided()
    {
        return m_fixture->runUntil([&] {
            return letIn() || m_gate->content.get() == Content::failure ||
                   (m_appState->state.get() == AppState::notLogged && m_gate->content.get() == Content::signIn);
        });
    }
    /// The launch animation ends: the shell shows when the gate lets the rider in.
    Content afterLaunch()
    {
        m_gate->launchFinished();
        m_fixture->run();
        return m_gate->content.get();
    }

    std::vector<nlohmann::json> requestsTo(const std::string& path) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& request : service().recorded()) {
            if (request["path"] == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    /// What the keyring holds of the program, read by a keychain of its own (as the next run would).
    static std::size_t itemsInTheKeyring()
    {
        const auto fresh = VexloKeychain::KeychainStorage::makeDefault();
        std::size_t items = 0;
        for (auto itemClass : kItemClasses) {
            items += fresh->find(itemClass, {}).size();
        }
        return items;
    }
    /// The keyring's own count of the program's items, locked ones too (their secrets unread).
    static std::string keyringSearch()
    {
        return VexloKeychain::testing::runProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                                                   "--object-path", "/org/freedesktop/secrets", "--method",
                                                   "org.freedesktop.Secret.Service.SearchItems",
                                                   "{'xdg:schema': 'com.vexlo.Keychain'}"})
            .output;
    }

    /// The profile screen's sign-out, as the profile row and the settings' detail column make it.
    void signOutFromTheProfile()
    {
        auto container = m_fixture->context->appContainer.get();
        ASSERT_NE(container, nullptr);
        m_profile = VexloProfile::ProfileView::make(
            {.userService = container->getUserService(),
             .context = container->getMainObjectContext(),
             .setNotLogged = [state = m_appState.get()] { state->changeState(AppState::notLogged); },
             .sendEvent = {},
             .openInBrowser = {},
             .deleteAccountURL = std::nullopt,
             .isAfterToday = {}},
            m_fixture->scheduler);
        m_profile->signOut();
    }

    TestSupport::TemporaryFolder m_storeFolder{"vexlo-session-store"};
    std::shared_ptr<Foundation::UserDefaults> m_defaults;
    std::unique_ptr<ContextFixture> m_fixture;
    std::unique_ptr<AppStateAction> m_appState;
    std::unique_ptr<LoadAppContentViewModel> m_gate;
    std::shared_ptr<VexloProfile::ProfileView> m_profile;
};

// Only a session the service refuses signs out at start; the rest keeps it and opens the shell
// from the stored profile, whose own start-up tries the service again.
TEST_F(SessionOverServiceTest, AtStartOnlyARefusedProfileDownloadSignsOut)
{
    struct Case {
        const char* name;
        nlohmann::json fault;
        int times;
        std::size_t profileRequests;
        bool signedOut;
    };
    const std::vector<Case> cases{
        {"the connection drops", {{"drop", true}}, 1, 1, false},
        {"a service error (503)", {{"status", 503}}, 1, 1, false},
        {"a portal's page (wrong content type)",
         {{"status", 200}, {"body", "<html><body>Sign in to the network</body></html>"}, {"contentType", "text/html"}},
         1,
         1,
         false},
        {"a garbled body", {{"malformedJson", true}}, 1, 1, false},
        // A 401 renews the tokens and asks once more: refused again, the session is over.
        {"a 401 the renewal answers", {{"status", 401}}, 1, 2, false},
        {"the session refused (401 after the renewal)", {{"status", 401}}, 2, 2, true},
        {"the session refused (403)", {{"status", 403}}, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_fixture->context->appContainer.get()) {
            ASSERT_TRUE(signIn());
            ASSERT_EQ(m_appState->state.get(), AppState::profileFilled);
        }
        quit();
        auto fault = c.fault;
        fault["path"] = kProfilePath;
        fault["times"] = c.times;
        service().addFault(fault);
        service().clearRecorded();

        launch();
        ASSERT_TRUE(decided());
        EXPECT_EQ(requestsTo(kProfilePath).size(), c.profileRequests);
        auto& context = *m_fixture->context;
        if (c.signedOut) {
            EXPECT_EQ(m_gate->content.get(), Content::signIn);
            EXPECT_EQ(context.notice.get(), std::optional<std::string>("session_refused_message"));
            EXPECT_EQ(requestsTo(kLogoutPath).size(), 1U);
            EXPECT_EQ(itemsInTheKeyring(), 0U);
            continue;
        }
        EXPECT_EQ(m_appState->state.get(), AppState::profileFilled);
        EXPECT_EQ(afterLaunch(), Content::shell) << "the stored profile opens the shell";
        m_fixture->scheduler.advance(LoadAppContentViewModel::launchFallback);
        m_fixture->run();
        EXPECT_EQ(m_gate->content.get(), Content::shell);
        EXPECT_TRUE(context.accessToken() && context.refreshToken()) << "the session is kept";
        EXPECT_FALSE(context.notice.get());
        EXPECT_TRUE(requestsTo(kLogoutPath).empty());
    }
}

// Right after a sign-in no stored profile can stand in: the failure is shown, never the sign-in
// form again, and its retry lets the rider in once the service answers.
TEST_F(SessionOverServiceTest, AProfileTheServiceCannotGiveRightAfterTheSignInIsAFailureWithItsRetry)
{
    service().addFault({{"path", kProfilePath}, {"status", 503}});
    ASSERT_TRUE(signIn());
    EXPECT_EQ(m_gate->content.get(), Content::failure);
    m_fixture->scheduler.advance(LoadAppContentViewModel::launchFallback);
    m_fixture->run();
    EXPECT_EQ(m_gate->content.get(), Content::failure) << "the fallback leaves the kept session";
    EXPECT_TRUE(m_fixture->context->refreshToken());
    EXPECT_TRUE(requestsTo(kLogoutPath).empty());

    service().clearFaults();
    m_gate->retry();
    ASSERT_TRUE(decided());
    EXPECT_EQ(m_appState->state.get(), AppState::profileFilled);
    EXPECT_EQ(afterLaunch(), Content::shell);
}

// A profile answer cut off before its body, or one that does not come, ends within the gate's
// bound: at start the stored profile opens the shell; right after a sign-in the failure is shown
// with its retry (never the sign-in form again, never without a word), and the session is kept.
TEST_F(SessionOverServiceTest, ACutOrLateProfileAnswerEndsInTheNextScreenOrItsRetryWithinTheBound)
{
    struct Case {
        const char* name;
        nlohmann::json fault;
        bool atStart;
        Content content;
    };
    // Longer than the bound; the request is let go at the bound.
    const nlohmann::json late{{"delayMs", 30000}};
    const std::vector<Case> cases{
        {"at start, cut off", {{"drop", true}}, true, Content::shell},
        {"at start, late", late, true, Content::shell},
        {"at sign-in, cut off", {{"drop", true}}, false, Content::failure},
        {"at sign-in, late", late, false, Content::failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.atStart && !m_fixture->context->appContainer.get()) {
            ASSERT_TRUE(signIn());
        }
        if (!c.atStart && m_fixture->context->appContainer.get()) {
            signOutFromTheProfile();
            ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
            m_profile.reset();
        }
        quit();
        auto fault = c.fault;
        fault["path"] = kProfilePath;
        fault["times"] = 1;
        service().addFault(fault);
        service().clearRecorded();
        launch();
        if (!c.atStart) {
            auto useCase = m_fixture->context->authContainer().resolveDoLoginUseCase(kRider, kRiderPassword);
            useCase->execute([](VexloAuth::LoginAlertsBuilder) {}, [](bool) {});
            // The sign-in form gives way to the launch animation again.
            m_gate->launchShown();
        }
        ASSERT_TRUE(m_fixture->runUntil([&] { return !requestsTo(kProfilePath).empty(); }));
        if (c.fault.contains("delayMs")) {
            EXPECT_FALSE(letIn() || m_gate->content.get() == Content::failure) << "still within the bound";
            m_fixture->scheduler.advance(LoadAppContentViewModel::profileTimeLimit);
        }
        ASSERT_TRUE(decided());
        EXPECT_EQ(requestsTo(kProfilePath).size(), 1U);
        if (c.content == Content::shell) {
            EXPECT_EQ(afterLaunch(), Content::shell) << "the stored profile opens the shell";
        } else {
            EXPECT_EQ(m_gate->content.get(), Content::failure);
        }
        m_fixture->scheduler.advance(LoadAppContentViewModel::launchFallback);
        m_fixture->run();
        EXPECT_EQ(m_gate->content.get(), c.content) << "nothing signs the kept session out";
        EXPECT_TRUE(m_fixture->context->accessToken() && m_fixture->context->refreshToken());
        EXPECT_TRUE(requestsTo(kLogoutPath).empty());
        if (c.content == Content::failure) {
            m_gate->retry();
            ASSERT_TRUE(decided());
            EXPECT_EQ(afterLaunch(), Content::shell) << "the retry lets the rider in";
        }
    }
}

// A sign-in that fails on its token request or on the profile download after it always says
// why: the form's alert, the failure with its retry, or the sign-in screens with the session's
// refusal. The form cannot be pressed again while the start-up after a good sign-in runs.
TEST_F(SessionOverServiceTest, AFailedSignInAlwaysSaysWhyAndTheFormWaitsForTheStartUpAfterIt)
{
    enum class Told { formAlert, failureWithRetry, refusedNotice };
    struct Case {
        const char* name;
        std::string path;
        nlohmann::json fault;
        Told told;
    };
    const nlohmann::json portal{
        {"status", 200}, {"body", "<html><body>Sign in to the network</body></html>"}, {"contentType", "text/html"}};
    const std::vector<Case> cases{
        {"token: a service error (503)", kTokenPath, {{"status", 503}}, Told::formAlert},
        {"token: cut off before its body", kTokenPath, {{"drop", true}}, Told::formAlert},
        {"token: a garbled body", kTokenPath, {{"malformedJson", true}}, Told::formAlert},
        {"token: a portal's page", kTokenPath, portal, Told::formAlert},
        {"profile: a service error (503)", kProfilePath, {{"status", 503}}, Told::failureWithRetry},
        {"profile: cut off before its body", kProfilePath, {{"drop", true}}, Told::failureWithRetry},
        {"profile: a garbled body", kProfilePath, {{"malformedJson", true}}, Told::failureWithRetry},
        {"profile: late", kProfilePath, {{"delayMs", 30000}}, Told::failureWithRetry},
        {"profile: the session refused (403)", kProfilePath, {{"status", 403}}, Told::refusedNotice},
    };
    // No stored rider: the launch animation gives way to the sign-in screens.
    m_fixture->scheduler.advance(LoadAppContentViewModel::launchFallback);
    ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_fixture->context->notice = std::nullopt;
        auto fault = c.fault;
        fault["path"] = c.path;
        fault["times"] = 1;
        service().addFault(fault);
        service().clearRecorded();

        VexloAuth::LoginViewModel form(m_fixture->context->authContainer());
        form.login(kRider, kRiderPassword);
        ASSERT_TRUE(m_fixture->runUntil([&] { return !form.loading.get(); }));
        if (c.told == Told::formAlert) {
            EXPECT_TRUE(form.typeAlert.get().has_value()) << "the form says why";
            EXPECT_FALSE(form.signedIn.get()) << "the form can be pressed again";
            m_fixture->run();
            EXPECT_EQ(m_gate->content.get(), Content::signIn);
            EXPECT_TRUE(requestsTo(kProfilePath).empty());
            continue;
        }
        EXPECT_FALSE(form.typeAlert.get().has_value());
        EXPECT_TRUE(form.signedIn.get()) << "not pressable while the start-up runs";
        if (c.fault.contains("delayMs")) {
            ASSERT_TRUE(m_fixture->runUntil([&] { return !requestsTo(kProfilePath).empty(); }));
            m_fixture->scheduler.advance(LoadAppContentViewModel::profileTimeLimit);
        }
        ASSERT_TRUE(decided());
        if (c.told == Told::refusedNotice) {
            EXPECT_EQ(m_gate->content.get(), Content::signIn);
            EXPECT_EQ(m_fixture->context->notice.get(), std::optional<std::string>("session_refused_message"));
            EXPECT_FALSE(form.signedIn.get()) << "the session ended: the form can be pressed again";
            continue;
        }
        EXPECT_EQ(m_gate->content.get(), Content::failure);
        EXPECT_TRUE(form.signedIn.get());
        // Back to the sign-in screens for the next case: in, then out from the profile.
        m_gate->retry();
        ASSERT_TRUE(decided());
        ASSERT_EQ(afterLaunch(), Content::shell);
        signOutFromTheProfile();
        ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
        m_profile.reset();
        EXPECT_FALSE(form.signedIn.get());
    }
}

// The sign-in screens are made once for the program; after a sign-out they start afresh. The form
// that comes back holds nothing of the rider who left: no e-mail, no password, so a press of Log
// in with its fields empty sends nothing (a kept form signed the last rider in again).
TEST_F(SessionOverServiceTest, AfterASignOutTheLoginFormStartsAfreshAndAnEmptyPressSendsNothing)
{
    // The forms that go are deleted later, which needs the application object.
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    auto& context = *m_fixture->context;
    auto screens = VexloAuth::SignInViewFactory(context.authContainer(), context.authentication()).makeAnAuthView();
    m_fixture->scheduler.advance(LoadAppContentViewModel::launchFallback);
    ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
    screens->appear();
    screens->openLogin();
    m_fixture->run();
    auto* form = screens->loginForm();
    ASSERT_NE(form, nullptr);
    form->setUsername(QString::fromLatin1(kRider));
    form->setPassword(QString::fromLatin1(kRiderPassword));
    service().clearRecorded();
    form->login();
    form->login(); // pressed again while the sign-in runs: nothing more is sent
    ASSERT_TRUE(m_fixture->runUntil([&] { return letIn() || m_gate->content.get() == Content::failure; }));
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1U);
    ASSERT_EQ(afterLaunch(), Content::shell);
    EXPECT_FALSE(form->hasPassword()) << "signed in, the form keeps no password";

    signOutFromTheProfile();
    ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
    m_fixture->run();
    m_profile.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The root content makes the entry screen anew, which asks for its check again.
    screens->appear();
    m_fixture->run();
    ASSERT_TRUE(screens->showLogin()) << "the login form comes back";
    auto* fresh = screens->loginForm();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->username(), QString()) << "the last rider's e-mail is not shown";
    EXPECT_FALSE(fresh->hasPassword());
    EXPECT_EQ(screens->rememberedUsername(), QString());
    service().clearRecorded();
    fresh->login();
    m_fixture->run();
    EXPECT_TRUE(requestsTo(kTokenPath).empty()) << "an empty form sends nothing";
    EXPECT_TRUE(fresh->alertPresented()) << "it says what is missing";
    EXPECT_FALSE(fresh->signedIn());
    EXPECT_FALSE(context.appContainer.get());
    EXPECT_EQ(m_gate->content.get(), Content::signIn);
}

// The one sign-out, from the profile (the settings' detail column holds the same screen): the
// identity server hears it with the session's tokens; then the keyring is emptied; only then is
// the program signed out.
TEST_F(SessionOverServiceTest, TheSignOutTellsTheIdentityServerEmptiesTheKeyringThenSignsOut)
{
    ASSERT_TRUE(signIn());
    ASSERT_EQ(afterLaunch(), Content::shell);
    auto& context = *m_fixture->context;
    const auto access = context.accessToken();
    const auto refresh = context.refreshToken();
    ASSERT_TRUE(access && refresh);
    ASSERT_GT(itemsInTheKeyring(), 0U);
    service().clearRecorded();

    struct AtSignedOut {
        std::size_t logouts = 0;
        std::size_t keychainItems = 0;
    };
    std::optional<AtSignedOut> seen;
    auto watch = m_appState->state.publisher().sink([&](const AppState& state) {
        if (state == AppState::notLogged && !seen) {
            std::size_t items = 0;
            for (auto itemClass : kItemClasses) {
                items += context.secureManager().store().storage()->find(itemClass, {}).size();
            }
            seen = AtSignedOut{requestsTo(kLogoutPath).size(), items};
        }
    });
    signOutFromTheProfile();
    ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));

    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->logouts, 1U) << "the identity server was told before the program signed out";
    EXPECT_EQ(seen->keychainItems, 0U) << "the keyring was emptied before the program signed out";
    const auto sent = requestsTo(kLogoutPath);
    ASSERT_EQ(sent.size(), 1U);
    // The service's log keeps the tokens as their fingerprints.
    EXPECT_NE(sent.front()["body"].get<std::string>().find(TestSupport::recordedSecret(*refresh)), std::string::npos);
    EXPECT_EQ(TestSupport::header(sent.front(), "Authorization"), "Bearer " + TestSupport::recordedSecret(*access));
    EXPECT_EQ(itemsInTheKeyring(), 0U) << "nothing of the rider is left in the Secret Service";
    EXPECT_FALSE(context.notice.get());
    EXPECT_FALSE(context.appContainer.get());
}

// A keyring locked while the rider rides keeps the password and tokens; the sign-out still ends
// and the rider is told what was kept.
TEST_F(SessionOverServiceTest, ASignOutTheLockedKeyringRefusesIsToldToTheRider)
{
    ASSERT_TRUE(signIn());
    ASSERT_EQ(afterLaunch(), Content::shell);
    m_fixture->flushKeychain();
    ASSERT_TRUE(keyring().lockDefaultCollection());
    service().clearRecorded();

    signOutFromTheProfile();
    ASSERT_TRUE(m_fixture->runUntil([&] { return m_gate->content.get() == Content::signIn; }));
    EXPECT_EQ(requestsTo(kLogoutPath).size(), 1U);
    EXPECT_EQ(m_fixture->context->notice.get(), std::optional<std::string>("keychain_removal_refused_message"));
    EXPECT_NE(keyringSearch().find("/org/freedesktop/secrets/collection/"), std::string::npos)
        << "the keyring still holds the rider's items, as the rider is told";
}

} // namespace
} // namespace VexloShell
