/*
 * Drives the sign-in manager through link, status and unlink requests with no network, browser or
 * real waiting. makeManager wires the manager to a FakeApi, a scripted sign-in page and a
 * recording delegate; requestAuth opens the page, and m_main.runUntilIdle() then runs the work
 * queued for the main queue. Checks placed before runUntilIdle show what happens at once, those
 * after it what was queued. Requests to the service end up in FakeApi::calls, reports to the app
 * in the recorder. Both outlive a rebuilt manager, so counts add up within one test unless it
 * clears or replaces them.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "support/Recorders.h"
#include "support/ScriptedWebAuthenticationSession.h"

namespace RouteShareLib {
namespace {

using N = ThirdPartiesAvalilableNetworks;
using Type = ThirdPartiesNetworksManagerErrorType;
using VexloApiUser::testing::ScriptedOutcome;
using VexloApiUser::testing::ScriptedWebAuthenticationSession;

// FakeApi writes the second argument, the user's uuid, into its connect entry, so the expected
// strings in the tests repeat it. The first argument is not recorded.
const ThirdPartiesNetworksUser kUser("TOKEN", "4d88bcec-8ec9-5460-b148-4797504b0703");

// Records what the manager asks of the training service; the test answers for it.
class FakeApi final : public ThridPartiesNetworksApiProtocol {
public:
    // Held weakly, so this fake does not keep the manager side alive; the lifetime checks in the
    // relay test depend on that.
    void setDelegate(std::weak_ptr<ThirdPartiesNetworkApiDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }
    // Logs the base address, code, uuid and network separated by single spaces. An empty code
    // therefore leaves two spaces in a row, which the "empty code" case expects. Nothing is
    // answered here: a test that wants an answer calls delegate() itself.
    void connect(const std::string& baseUrl, const std::string& code, const ThirdPartiesNetworksUser& user,
                 N network) override
    {
        calls.push_back("connect " + baseUrl + " " + code + " " + user.userUuid + " " + std::string(rawValue(network)));
    }
    void disconnect(const std::string& baseUrl, const ThirdPartiesNetworksUser&, N network) override
    {
        calls.push_back("disconnect " + baseUrl + " " + std::string(rawValue(network)));
    }
    void getStatus(const std::string& baseUrl, const ThirdPartiesNetworksUser&, N network) override
    {
        calls.push_back("status " + baseUrl + " " + std::string(rawValue(network)));
    }
    // Null once the registered delegate is gone. The returned pointer keeps it alive while the
    // caller holds it, so a test must let go of it before checking that the manager was freed.
    std::shared_ptr<ThirdPartiesNetworkApiDelegate> delegate() const { return m_delegate.lock(); }

    std::vector<std::string> calls;

private:
    std::weak_ptr<ThirdPartiesNetworkApiDelegate> m_delegate;
};

class PresentationContext final : public VexloApiUser::PresentationContextProviding {};

// The network's page as a script: it redirects to the callback built by `answer` from the
// authorisation address's query.
using Answer = std::function<std::string(const Foundation::Url&)>;

// The first "state" item wins. A missing item and one without a value both give an empty string,
// so a caller can't tell them apart.
std::string stateOf(const Foundation::Url& url)
{
    for (const auto& item : url.queryItems()) {
        if (item.name == "state") {
            return item.value.value_or("");
        }
    }
    return {};
}

// Shared wiring for the manager tests. m_manager is declared last and so destroyed first, while
// the scheduler, the recorder and the answer script it was built around still exist.
class ThirdPartiesNetworksManagerTest : public ::testing::Test {
protected:
    // May be called again in the same test to start with a fresh manager that has no pending
    // request. An empty `answer` stands for a rider who closes the page, and `host` lets a test
    // supply an address that can't be built.
    void makeManager(Answer answer, std::string host = StravaAuthenticationRequest::defaultHost)
    {
        // Stored in the fixture because the page script below captures only `this`; a later
        // makeManager thus also changes the answer for sessions opened earlier.
        m_answer = std::move(answer);
        auto factory = ScriptedWebAuthenticationSession::factory(
            m_main,
            [this](const Foundation::Url& url) -> ScriptedOutcome {
                m_pages.push_back(url.absoluteString());
                // Calling an empty std::function would throw, so the empty script is turned into a
                // closed sheet first.
                if (!m_answer) {
                    return VexloApiUser::testing::closedByRider();
                }
                return {m_answer(url), std::nullopt};
            },
            m_sessions);
        m_manager =
            ThirdPartiesNetworksManager::create(m_api, "https://api.vexlo.test", factory, m_main, std::move(host));
        // Takes whichever recorder is current now. A test that swaps m_delegate has to call
        // makeManager again for the swap to take effect.
        m_manager->setDelegate(m_delegate);
    }

    void requestAuth(const std::string& redirect = "vexlofitness")
    {
        m_manager->requestAuth(kUser, 1234, redirect, "vexlo.test", m_window, N::STRAVA);
    }

    Dispatch::VirtualTimeScheduler m_main;
    std::shared_ptr<FakeApi> m_api = std::make_shared<FakeApi>();
    std::shared_ptr<testing::RecordingManagerDelegate> m_delegate =
        std::make_shared<testing::RecordingManagerDelegate>();
    std::shared_ptr<PresentationContext> m_window = std::make_shared<PresentationContext>();
    std::shared_ptr<std::vector<std::shared_ptr<const ScriptedWebAuthenticationSession::State>>> m_sessions =
        std::make_shared<std::vector<std::shared_ptr<const ScriptedWebAuthenticationSession::State>>>();
    std::vector<std::string> m_pages;
    Answer m_answer;
    std::shared_ptr<ThirdPartiesNetworksManager> m_manager;
};

// Each row sends one callback address through a whole sign-in. The outcome is either one connect
// request carrying the code, or one error at the delegate and no request at all.
TEST_F(ThirdPartiesNetworksManagerTest, CallbackHandlingByItsQuery)
{
    // Exactly one of connectedWith and error is set in each row. connectedWith may hold an empty
    // string, which still means that a connect request is expected.
    struct Case {
        const char* name;
        // Receives the state taken from the authorisation address, so a row can echo it, replace
        // it or leave it out.
        std::function<std::string(const std::string& state)> callback;
        std::optional<std::string> connectedWith;
        std::optional<ThridPartiesNetworksManagerError> error;
    };
    // Fills the error fields in declaration order; the two nullopt fields stay empty in these rows
    // because no service answer is involved.
    const auto error = [](Type type, std::optional<std::string> message, const char* description) {
        return ThridPartiesNetworksManagerError{type, std::nullopt, std::move(message), std::nullopt, description};
    };
    // The rows fix the precedence: a matching state is required even when a code is present, a
    // code wins over an error, and an error counts only without a code. "code=" is an empty code
    // and still connects, while "code" without "=" has no value and makes the address invalid.
    const Case cases[] = {
        {"code",
         [](const std::string& s) { return "vexlofitness://vexlo.test?state=" + s + "&code=abc&scope=read"; },
         "abc",
         {}},
        {"code and error",
         [](const std::string& s) { return "vexlofitness://vexlo.test?code=abc&error=x&state=" + s; },
         "abc",
         {}},
        {"empty code", [](const std::string& s) { return "vexlofitness://vexlo.test?code=&state=" + s; }, "", {}},
        {"code without =",
         [](const std::string& s) { return "vexlofitness://vexlo.test?code&state=" + s; },
         {},
         error(Type::notValidUrl, {}, "The provided url to complete authentication is not a valid url")},
        {"refused",
         [](const std::string& s) { return "vexlofitness://vexlo.test?error=access_denied&state=" + s; },
         {},
         error(Type::authentcationApiError, "access_denied", "An error ocurred directly from Authentication")},
        {"wrong state",
         [](const std::string&) { return "vexlofitness://vexlo.test?code=abc&state=forged"; },
         {},
         error(Type::invalidState, {}, "The authentication callback does not answer a pending request")},
        {"no state",
         [](const std::string&) { return "vexlofitness://vexlo.test?code=abc"; },
         {},
         error(Type::invalidState, {}, "The authentication callback does not answer a pending request")},
    };
    for (const auto& c : cases) {
        m_api->calls.clear();
        // The script refers to `c`, so the sign-in has to finish within this iteration, which
        // runUntilIdle below sees to.
        makeManager([&](const Foundation::Url& url) { return c.callback(stateOf(url)); });
        requestAuth();
        m_main.runUntilIdle();
        if (c.connectedWith) {
            EXPECT_EQ(m_api->calls, std::vector<std::string>{"connect https://api.vexlo.test " + *c.connectedWith +
                                                             " 4d88bcec-8ec9-5460-b148-4797504b0703 STRAVA"})
                << c.name;
            // Linking isn't reported yet: FakeApi only logs the connect request and never answers
            // it.
            EXPECT_TRUE(m_delegate->calls().empty()) << c.name;
        } else {
            EXPECT_TRUE(m_api->calls.empty()) << c.name;
            const auto calls = m_delegate->calls();
            ASSERT_EQ(calls.size(), 1U) << c.name;
            EXPECT_EQ(calls[0].error, c.error) << c.name;
            // The next row needs an empty recorder, and makeManager hands over the new one. Rows
            // that connect leave theirs empty, so only this branch replaces it.
            m_delegate = std::make_shared<testing::RecordingManagerDelegate>();
        }
    }
}

TEST_F(ThirdPartiesNetworksManagerTest, SessionIsOpenedOnTheAuthorisationPage)
{
    makeManager([](const Foundation::Url& url) { return "vexlofitness://vexlo.test?code=abc&state=" + stateOf(url); });
    requestAuth();
    ASSERT_EQ(m_sessions->size(), 1U);
    // Refers to the shared session state itself, not to the vector slot, so it stays valid if the
    // list grows.
    const auto& session = *m_sessions->at(0);
    EXPECT_EQ(session.callbackScheme, "vexlofitness");
    EXPECT_TRUE(session.started);
    EXPECT_TRUE(session.hasPresentationContext);
    EXPECT_FALSE(session.ephemeral);
    EXPECT_NE(session.url.absoluteString().find("approval_prompt=force"), std::string::npos);
    EXPECT_NE(session.url.absoluteString().find("redirect_uri=vexlofitness://vexlo.test"), std::string::npos);
    EXPECT_EQ(stateOf(session.url).size(), 22U);
    EXPECT_EQ(m_manager->authSession() != nullptr, true);

    // A callback is taken once: handing the same address over again is refused.
    m_main.runUntilIdle();
    ASSERT_EQ(m_api->calls.size(), 1U);
    // The state is the one that has just linked. The call count staying at 1 and the invalidState
    // error show that a state is used up by its first match.
    m_manager->completeAuthentication("vexlofitness://vexlo.test?code=abc&state=" + stateOf(session.url), kUser,
                                      N::STRAVA);
    m_main.runUntilIdle();
    EXPECT_EQ(m_api->calls.size(), 1U);
    ASSERT_EQ(m_delegate->calls().size(), 1U);
    EXPECT_EQ(m_delegate->calls()[0].error->type, Type::invalidState);

    // Nothing waits before a request either.
    makeManager({});
    // A new manager has no pending state, so even a well-formed code is refused. The recorder is
    // still the same one, hence 2 reports in total.
    m_manager->completeAuthentication("vexlofitness://vexlo.test?code=abc&state=x", kUser, N::STRAVA);
    m_main.runUntilIdle();
    EXPECT_EQ(m_delegate->calls().size(), 2U);
}

// A scheme with spaces can't become part of an address: the redirect_uri loses it and starts with
// "://", while the session still gets the argument unchanged as its callback scheme. The main
// queue isn't run, because only the opening is checked.
TEST_F(ThirdPartiesNetworksManagerTest, UnparsableRedirectStillOpensWithTheArgumentAsScheme)
{
    makeManager({});
    requestAuth("not a scheme");
    ASSERT_EQ(m_sessions->size(), 1U);
    EXPECT_EQ(m_sessions->at(0)->callbackScheme, "not a scheme");
    EXPECT_NE(m_sessions->at(0)->url.absoluteString().find("redirect_uri=://vexlo.test"), std::string::npos);
}

TEST_F(ThirdPartiesNetworksManagerTest, ClosingTheSheetIsReportedOnTheMainQueue)
{
    makeManager({}); // the rider closes the sheet
    requestAuth();
    // This is what proves the report is queued. The thread check below would also pass for a
    // report made inside requestAuth, since runUntilIdle runs tasks on this same thread.
    EXPECT_TRUE(m_delegate->calls().empty());
    m_main.runUntilIdle();
    const auto calls = m_delegate->calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].error->type, Type::authentcationApiError);
    EXPECT_EQ(calls[0].error->originalErrorMessage, "The sign-in was cancelled");
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
}

TEST_F(ThirdPartiesNetworksManagerTest, MalformedAuthorisationAddressIsReportedAtOnce)
{
    // The space in the host keeps the authorisation address from being built.
    makeManager({}, "bad host");
    requestAuth();
    // Read without running the main queue: this error is reported from inside requestAuth, unlike
    // a closed sheet, and no session is created for it.
    const auto calls = m_delegate->calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].error,
              (ThridPartiesNetworksManagerError{Type::malformedRedirectUrl, {}, {}, {}, "Malformed redirect url"}));
    EXPECT_TRUE(m_sessions->empty());
    EXPECT_EQ(m_manager->authSession(), nullptr);
}

TEST_F(ThirdPartiesNetworksManagerTest, ASecondRequestReplacesTheFirst)
{
    makeManager([](const Foundation::Url& url) { return "vexlofitness://vexlo.test?code=abc&state=" + stateOf(url); });
    requestAuth();
    const auto firstState = stateOf(m_sessions->at(0)->url);
    // The main queue has not run since the first request, so the answers of both sheets are still
    // to come when the second state takes over.
    requestAuth();
    // Kept only to compare addresses: the late callback of the first sheet must not drop or
    // replace the newer session.
    const auto* second = m_manager->authSession();
    ASSERT_EQ(m_sessions->size(), 2U);
    EXPECT_NE(firstState, stateOf(m_sessions->at(1)->url));
    m_main.runUntilIdle();
    // The first sheet's callback answers no pending request; the second one links.
    EXPECT_EQ(m_api->calls.size(), 1U);
    ASSERT_EQ(m_delegate->calls().size(), 1U);
    EXPECT_EQ(m_delegate->calls()[0].error->type, Type::invalidState);
    // The session is still held after its callback has been handled.
    EXPECT_EQ(m_manager->authSession(), second);
}

TEST_F(ThirdPartiesNetworksManagerTest, ApiAnswersAreRelayedInOrderOnTheMainQueue)
{
    makeManager({});
    m_manager->getStatus(kUser, N::GARMIN);
    m_manager->deauthenticate(kUser, N::GARMIN);
    // Both requests reach the service in call order and at once, before the main queue has run.
    EXPECT_EQ(m_api->calls, (std::vector<std::string>{"status https://api.vexlo.test GARMIN",
                                                      "disconnect https://api.vexlo.test GARMIN"}));

    // Plays the service answering from another thread. The local shared pointer keeps the delegate
    // alive for all six calls and is released when the thread ends.
    std::thread background([api = m_api] {
        const auto delegate = api->delegate();
        delegate->onGetStatus(true);
        delegate->onConnectSuccess(N::STRAVA);
        delegate->onDisconnectError(ThridPartiesNetworksManagerError{Type::vexloApiError, 500, "x", {}, "d"});
        delegate->onConnectError(ThridPartiesNetworksManagerError{Type::vexloApiError, 401, "y", {}, "d"});
        delegate->onDisconnectSuccess(N::GARMIN);
        delegate->onGetStatusError(ThridPartiesNetworksManagerError{Type::jsonParseError, {}, "z", {}, "d"});
    });
    // After the join the thread holds no reference any more, so the lifetime checks below depend
    // on the queued relays alone.
    background.join();
    EXPECT_TRUE(m_delegate->calls().empty());

    // A pending relay keeps the manager alive.
    std::weak_ptr<ThirdPartiesNetworksManager> weak = m_manager;
    m_manager.reset();
    // The fixture's own reference is gone, so only the six queued relays can still own the
    // manager. Running them lets go of the last one.
    EXPECT_FALSE(weak.expired());
    m_main.runUntilIdle();
    EXPECT_TRUE(weak.expired());

    const auto calls = m_delegate->calls();
    std::vector<std::string> names;
    for (const auto& call : calls) {
        names.push_back(call.name);
        // The recorder notes the thread of each call; a relay made directly from the background
        // thread would show a different id.
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"status", "connected", "disconnectError", "connectError", "disconnected",
                                               "statusError"}));
}

// The manager's delegate is let go by its owner while a status answer and a sign-in (closed by
// the rider) still come: neither reaches it. The recorder behind the released handle stays, so
// whatever would still reach it shows.
TEST_F(ThirdPartiesNetworksManagerTest, NothingReachesAReleasedDelegate)
{
    makeManager({});
    // The aliasing constructor shares ownership of the dummy int but points at the recorder.
    // Resetting this handle therefore expires it for weak holders, while the recorder lives on in
    // m_delegate.
    auto released = std::shared_ptr<ThirdPartiesNetworksManagerDelegate>(std::make_shared<int>(0), m_delegate.get());
    m_manager->setDelegate(released);
    released.reset();
    m_api->delegate()->onGetStatus(true);
    requestAuth();
    m_main.runUntilIdle();
    EXPECT_EQ(m_pages.size(), 1U) << "the sign-in page was opened and closed";
    EXPECT_TRUE(m_delegate->calls().empty());
}

// Of repeated names the first value counts, names are case-sensitive, and an item without "=", a
// missing item or an address that doesn't parse gives no value.
TEST(AuthorizationCallbackTest, QueryItemValue)
{
    EXPECT_EQ(ThirdPartiesNetworksManager::queryItemValue("app://d?code=1&code=2", "code"), "1");
    EXPECT_EQ(ThirdPartiesNetworksManager::queryItemValue("app://d?code=", "code"), "");
    EXPECT_FALSE(ThirdPartiesNetworksManager::queryItemValue("app://d?code", "code"));
    EXPECT_FALSE(ThirdPartiesNetworksManager::queryItemValue("app://d?Code=1", "code"));
    EXPECT_FALSE(ThirdPartiesNetworksManager::queryItemValue("no url", "code"));
    EXPECT_FALSE(ThirdPartiesNetworksManager::queryItemValue("app://d", "code"));
    using Kind = AuthorizationCallback::Kind;
    EXPECT_EQ(AuthorizationCallback::read("app://d?code=1&state=s", "s"), (AuthorizationCallback{Kind::code, "1"}));
    EXPECT_EQ(AuthorizationCallback::read("app://d?code=1&state=s", "").kind, Kind::invalidState);
    // An empty expected state means no request is pending, so it must not match even a callback
    // whose own state is empty.
    EXPECT_EQ(AuthorizationCallback::read("app://d?code=1&state=", "").kind, Kind::invalidState);
}

} // namespace
} // namespace RouteShareLib
