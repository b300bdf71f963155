// The connections screen's model over the rider's connection service, its networks manager and
// the local service in this process; the browser is a scripted session that does what a rider
// (or a forged page) does on the network's consent page.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Connections/ThirdPartiesViewModel.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/Deployment.h"
#include "Foundation/UserDefaults.h"
#include "RouteShareLib/RequestSender.h"
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "TestSupport/LocalService.h"
#include "ThirdPartiesScreenModel.h"
#include "support/ScriptedWebAuthenticationSession.h"

namespace VexloConnections {
namespace {

using TestSupport::LocalService;
using VexloApiUser::testing::ScriptedOutcome;

// The same id goes into the connection service's user and into the path stravaLinked() asks, so
// both speak of one rider.
constexpr const char* kRiderUuid = "4D88BCEC-8EC9-5460-B148-4797504B0703";

/// The consent page answered with `decision`; the browser ends on the page's redirect.
std::string consent(const Foundation::Url& page, const char* decision)
{
    // The client does not follow redirects by default, so the 302 and its Location can be read
    // here. No answer, or any other status, gives an empty string.
    httplib::Client client(LocalService::shared().baseUrl());
    const auto answer =
        client.Get(page.percentEncodedPath() + "?" + page.query().value_or("") + "&decision=" + decision);
    return answer && answer->status == 302 ? answer->get_header_value("Location") : std::string();
}

/// `address` with its "state" item replaced by `state` (none: removed).
std::string withState(const std::string& address, const std::optional<std::string>& state)
{
    auto url = Foundation::Url::parse(address).value();
    std::string rebuilt = url.scheme() + "://" + url.host() + "?";
    bool first = true;
    for (const auto& item : url.queryItems()) {
        if (item.name == "state") {
            continue;
        }
        rebuilt += (first ? "" : "&") + item.name + "=" + item.value.value_or("");
        first = false;
    }
    // The new state goes last, wherever the old one stood; an empty string would still add the
    // item, only nullopt leaves it out.
    if (state) {
        rebuilt += "&state=" + *state;
    }
    return rebuilt;
}

/// A browser window that stays open until the test answers it, as a rider who has not yet
/// chosen on the consent page; it records whether it was closed from outside.
class HeldWindow final : public VexloApiUser::WebAuthenticationSession {
public:
    // Shared between the window and the test, so the test can answer and read the flags even after
    // the window object is gone.
    struct State {
        Foundation::Url url;
        CompletionHandler completion;
        bool started = false;
        bool closed = false;
        // The test sets this before it calls the completion, so that the window's end after an
        // answer does not count as a closing.
        bool answered = false;
    };

    explicit HeldWindow(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    // A window dropped without an answer counts as closed just as a cancelled one does, so the
    // flag also catches a session that was quietly replaced.
    ~HeldWindow() override
    {
        if (!m_state->answered) {
            m_state->closed = true;
        }
    }
    void setPresentationContextProvider(std::weak_ptr<VexloApiUser::PresentationContextProviding>) override {}
    void setPrefersEphemeralWebBrowserSession(bool) override {}
    bool start() override
    {
        // Reports success but leaves the completion uncalled, which keeps the link pending until
        // the test answers.
        m_state->started = true;
        return true;
    }
    void cancel() override { m_state->closed = true; }

private:
    std::shared_ptr<State> m_state;
};

// Asks the local service itself, not the screen, so a test can compare the stored link with what
// the model shows. A list without "STRAVA", an empty one included, means not linked.
bool stravaLinked()
{
    auto& service = LocalService::shared();
    const auto linked = service.getJson(std::string("/users/") + kRiderUuid + "/thirdparties",
                                        service.accessToken(TestSupport::kRider, TestSupport::kRiderPassword));
    for (const auto& network : linked) {
        if (network == "STRAVA") {
            return true;
        }
    }
    return false;
}

// Runs the real chain from screen model to networks manager against the local service, with the
// main queue driven by hand. The local service is shared, so a link made by one test can still be
// there in the next; tests that depend on the starting state call unlinkIfLinked() first.
class ConnectionsLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faults belong to the shared service, so those left behind by a test that stopped early
        // are cleared before anything is asked.
        LocalService::shared().clearFaults();
        // The localhost environment: its client number and redirect host.
        (void)Foundation::UserDefaults::standard()->set("ENVIRONMENT_SELECTED", std::string("LOCALHOST"));
        auto deployment = VexloDomain::Deployment::fromFile(VEXLO_SOURCE_DIR "/resources/deployment.json");
        ASSERT_TRUE(deployment.has_value());
        // Installed before make(), so that whatever reads the standard deployment while the chain
        // is built finds this one.
        VexloDomain::Deployment::setStandard(std::make_shared<const VexloDomain::Deployment>(std::move(*deployment)));
        make(LocalService::shared().baseUrl());
    }
    void TearDown() override
    {
        // No answer may come after the main queue has gone.
        (void)settled();
        // The screen observes the service and so goes first; the final run() drains what is still
        // queued once both are done.
        screen.reset();
        if (service) {
            service->tearDown();
        }
        run();
    }

    // A test may call this again to change the address or the windows, after it has reset the
    // screen and torn down the old service. Without windows of its own it gets scripted ones,
    // which look up `script` each time a page opens, so a test can replace the script later
    // without building anew.
    void make(const std::string& baseUrl, VexloApiUser::WebAuthenticationSessionFactory windows = {})
    {
        auto& local = LocalService::shared();
        // Taken from the local service even when baseUrl points elsewhere, so a test with a dead
        // address changes only where the manager's requests go.
        const auto address = Foundation::Url::parse(local.baseUrl()).value();
        auto manager = RouteShareLib::ThirdPartiesNetworksManager::create(
            std::make_shared<RouteShareLib::ThirdPartiesNetworksAPI>(
                std::make_shared<const RouteShareLib::RequestSender>()),
            baseUrl,
            windows ? std::move(windows)
                    : VexloApiUser::testing::ScriptedWebAuthenticationSession::factory(
                          main, [this](const Foundation::Url& page) { return script(page); }),
            main, address.host() + ":" + std::to_string(address.port().value()));
        service = VexloDomain::ThridPartiesService::create(
            {nullptr, std::move(manager), [this](bool strava) { analytics.push_back(strava); }},
            RouteShareLib::ThirdPartiesNetworksUser(local.accessToken(TestSupport::kRider, TestSupport::kRiderPassword),
                                                    kRiderUuid));
        screen = std::make_unique<ThirdPartiesScreenModel>(std::make_shared<ThirdPartiesViewModel>(service), main);
    }

    /// Runs the main queue until `done` holds; the service answers on its own threads, so this
    /// waits on real time for it (bounded), never sleeps.
    bool runUntil(const std::function<bool()>& done)
    {
        // The steady clock keeps the limit right when the system time changes. The queue runs and
        // the condition is checked at least once, so a condition that already holds returns
        // without waiting; after 30 seconds the result is false and the caller's assertion fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            main.runUntilIdle();
            if (done()) {
                return true;
            }
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    void run() { main.runUntilIdle(); }
    bool settled()
    {
        // Checks the service's flag and the screen's copy of it, so a test does not read the
        // screen before it has caught up.
        return runUntil([this] { return !service->isLoading.get() && !screen->isLoading(); });
    }

    /// Links or unlinks through the button and waits for the outcome.
    void press()
    {
        // A press while something is loading is dropped. Without this wait the press could be
        // lost, and the wait after it would still succeed.
        ASSERT_TRUE(settled());
        screen->toggleConnection();
        run();
        ASSERT_TRUE(settled());
    }

    void unlinkIfLinked()
    {
        ASSERT_TRUE(settled());
        // The button is a toggle, so it is pressed only when linked; pressing it unlinked would
        // create the very link this is meant to remove.
        if (screen->isConnected()) {
            press();
        }
        ASSERT_FALSE(stravaLinked());
    }

    // Declared first and so destroyed last: the screen and the scripted windows hold on to this
    // scheduler.
    Dispatch::VirtualTimeScheduler main;
    // By default the rider authorizes at once and the browser reports no error.
    std::function<ScriptedOutcome(const Foundation::Url&)> script = [](const Foundation::Url& page) {
        return ScriptedOutcome{consent(page, "authorize"), std::nullopt};
    };
    // Gets true for a completed link and false for a completed unlink; a failed attempt adds
    // nothing.
    std::vector<bool> analytics;
    std::shared_ptr<VexloDomain::ThridPartiesService> service;
    std::unique_ptr<ThirdPartiesScreenModel> screen;
};

TEST_F(ConnectionsLinkTest, TheButtonLinksAndUnlinksAndTheScreenFollows)
{
    unlinkIfLinked();
    // unlinkIfLinked() may have recorded an unlink of its own, which would upset the exact
    // comparisons below.
    analytics.clear();
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Connect);
    EXPECT_EQ(screen->descriptionKey(), "strava_description_disconnected");

    screen->toggleConnection();
    // The queue has not run since the press, so this holds only if the service sets its flag
    // within the call itself.
    EXPECT_TRUE(service->isLoading.get()) << "the button turns into its placeholder at once";
    // Waits for both flags, because the link's state and the end of loading need not reach the
    // screen in the same step.
    ASSERT_TRUE(runUntil([&] { return screen->isConnected() && !screen->isLoading(); }));
    EXPECT_TRUE(stravaLinked());
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Disconnect);
    EXPECT_EQ(screen->descriptionKey(), "strava_description_connected");
    EXPECT_EQ(analytics, std::vector<bool>{true});
    EXPECT_TRUE(screen->alertMessage().isEmpty());

    press();
    EXPECT_FALSE(screen->isConnected());
    EXPECT_FALSE(stravaLinked());
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Connect);
    // The unlink adds its false after the link's true, so the whole list also proves that neither
    // was reported twice.
    EXPECT_EQ(analytics, (std::vector<bool>{true, false}));
}

TEST_F(ConnectionsLinkTest, AFailedLinkLinksNothingTellsTheRiderAndCanBeTriedAgain)
{
    struct Case {
        const char* name;
        std::function<ScriptedOutcome(const Foundation::Url&)> page;
        std::function<void()> arrange;
        // Empty when the exact wording does not matter; the alert must then merely have some text.
        QString message;
    };
    // The consent is really granted and only the state is swapped afterwards, so nothing but the
    // state check can make this case fail.
    const auto forged = [](const Foundation::Url& page) {
        return ScriptedOutcome{withState(consent(page, "authorize"), "forged-state"), std::nullopt};
    };
    const auto stateless = [](const Foundation::Url& page) {
        return ScriptedOutcome{withState(consent(page, "authorize"), std::nullopt), std::nullopt};
    };
    const auto denied = [](const Foundation::Url& page) {
        return ScriptedOutcome{consent(page, "deny"), std::nullopt};
    };
    const auto closed = [](const Foundation::Url&) { return VexloApiUser::testing::closedByRider(); };
    // A copy of the default script, kept because the loop overwrites `script` and needs the
    // working one again for each retry.
    const auto granted = script;
    const auto refused = [] {
        // Only POST requests under /users/ fail, so status questions still get through. The body
        // carries both a message and a description, and the rider must see the message, "Strava is
        // resting", not "x".
        LocalService::shared().addFault(
            {{"path", "/users/*"},
             {"method", "POST"},
             {"status", 503},
             {"body", R"({"status":503,"message":"Strava is resting","description":"x"})"}});
    };
    const Case cases[] = {
        {"a callback with another state", forged, {}, "The authentication callback does not answer a pending request"},
        {"a callback without state", stateless, {}, "The authentication callback does not answer a pending request"},
        {"the network's refusal", denied, {}, "access_denied"},
        {"the browser closed mid-way", closed, {}, ""},
        {"the service refusing the link", granted, refused, "Strava is resting"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // From the second round on there is a link to undo, because each round ends with a retry
        // that links.
        unlinkIfLinked();
        analytics.clear();
        script = testCase.page;
        if (testCase.arrange) {
            // Armed only after the unlinking above, so the fault is in place for this case's own
            // press.
            testCase.arrange();
        }
        press();
        EXPECT_FALSE(screen->isConnected());
        EXPECT_FALSE(stravaLinked());
        // Cleared after the unlinking, so anything in the list would come from the failed press.
        EXPECT_TRUE(analytics.empty());
        EXPECT_FALSE(screen->alertMessage().isEmpty()) << "the rider is told";
        EXPECT_EQ(screen->alertTitleKey(), QStringLiteral("strava_link_failed_title")) << "not a failed sign-in";
        if (!testCase.message.isEmpty()) {
            EXPECT_EQ(screen->alertMessage(), testCase.message);
        }
        EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Connect) << "the button can be pressed again";
        screen->dismissAlert();
        run();
        EXPECT_TRUE(screen->alertMessage().isEmpty());

        // The fault and the failing page both have to go before the retry, or it could fail for
        // the same reason as the first press.
        LocalService::shared().clearFaults();
        script = granted;
        press();
        EXPECT_TRUE(screen->isConnected()) << "trying again links";
        EXPECT_TRUE(stravaLinked());
    }
}

TEST_F(ConnectionsLinkTest, WithTheServiceDownTheRiderIsToldAndNothingChanges)
{
    // Nothing listens on the discard port of this machine.
    screen.reset();
    // The old service is shut down before make() replaces it, so no late answer from it can mix
    // with the new one's.
    service->tearDown();
    make("http://127.0.0.1:9");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(screen->isConnected());
    // Nothing has been pressed and no row has appeared since make(), so the status question is
    // asked without the view's help.
    EXPECT_FALSE(screen->alertMessage().isEmpty()) << "the status question's failure";
    // Clears the first failure, so that the text checked after the press can only come from the
    // press.
    screen->dismissAlert();
    press();
    EXPECT_FALSE(screen->isConnected());
    EXPECT_FALSE(screen->alertMessage().isEmpty());
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Connect);
}

TEST_F(ConnectionsLinkTest, EveryShowingOfTheRowAsksAgainAndAPressWhileLoadingDoesNothing)
{
    ASSERT_TRUE(settled());
    // The question asked while the chain was built has been answered by now and must not enter the
    // count.
    LocalService::shared().clearRecorded();
    screen->rowAppeared();
    // Asked again at once, with the first question still running: unlike a press, a showing of the
    // row is not dropped while loading.
    screen->rowAppeared();
    EXPECT_TRUE(service->isLoading.get());
    screen->toggleConnection(); // the placeholder takes no press
    ASSERT_TRUE(settled());
    int statusQuestions = 0;
    int links = 0;
    for (const auto& request : LocalService::shared().recorded()) {
        const auto path = request.value("path", std::string());
        // A GET whose path ends in /thirdparties is a status question, and any POST counts as an
        // attempt to link. A request recorded without a method counts as neither.
        statusQuestions += request.value("method", std::string()) == "GET" && path.ends_with("/thirdparties") ? 1 : 0;
        links += request.value("method", std::string()) == "POST" ? 1 : 0;
    }
    EXPECT_EQ(statusQuestions, 2);
    EXPECT_EQ(links, 0);
}

TEST_F(ConnectionsLinkTest, AConsentWindowLeftOpenKeepsTheButtonBusyAndASecondPressLeavesItOpen)
{
    // Done with the scripted windows, which finish by themselves; the chain is then rebuilt with
    // windows that wait for the test.
    unlinkIfLinked();
    screen.reset();
    service->tearDown();
    std::vector<std::shared_ptr<HeldWindow::State>> windows;
    make(LocalService::shared().baseUrl(),
         [&windows](Foundation::Url url, std::string, VexloApiUser::WebAuthenticationSession::CompletionHandler done) {
             // The page's address and the completion are kept in the shared state, which is all
             // the test needs to play the rider later.
             windows.push_back(std::make_shared<HeldWindow::State>(HeldWindow::State{std::move(url), std::move(done)}));
             return std::make_unique<HeldWindow>(windows.back());
         });
    ASSERT_TRUE(settled());
    screen->toggleConnection();
    run();
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_TRUE(windows[0]->started);

    // The rider leaves the screen and comes back with the window still open: the row asks for the
    // link's state again, and its answer does not make Connect pressable.
    int answers = 0;
    // Counts every delivered value, even an unchanged one. The wait below asks for more than one,
    // so a value delivered on subscribing is not mistaken for the status answer.
    auto answered = service->isConnected.publisher().sink([&answers](const bool&) { ++answers; });
    screen->rowAppeared();
    ASSERT_TRUE(runUntil([&] { return answers > 1; })) << "the status question answered";
    // Lets anything the answer queued take effect, so that the busy state is checked after the
    // answer and not just before it.
    run();
    EXPECT_TRUE(screen->isLoading()) << "busy while the consent window is open";
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Loading);

    // Neither a second window nor a cancelled first one may follow: the pending request belongs to
    // the window already open.
    screen->toggleConnection();
    run();
    EXPECT_EQ(windows.size(), 1U) << "a second press opens no second window";
    EXPECT_FALSE(windows[0]->closed) << "the first window stays open";

    // The rider answers the first window: the link goes through.
    windows[0]->answered = true;
    // Stands in for the browser: the held page's own address is answered, so the redirect carries
    // the state the pending request expects and the link is accepted.
    windows[0]->completion(Foundation::Url::parse(consent(windows[0]->url, "authorize")).value(), std::nullopt);
    ASSERT_TRUE(runUntil([&] { return screen->isConnected() && !screen->isLoading(); }));
    EXPECT_TRUE(stravaLinked());
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Disconnect);
}

} // namespace
} // namespace VexloConnections
