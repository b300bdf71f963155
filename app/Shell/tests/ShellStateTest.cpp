/*
 * Exercises the shell pieces that react to sign-in, incoming links and quitting, then reads the
 * result back from published state, a counter or stored defaults. Deferred work waits on a
 * VirtualTimeScheduler until a test calls runUntilIdle, so asserting before and after that call
 * tells queued from delivered. Links are covered in two separate steps: which text is accepted as
 * a link, and what a parsed link does to the login form.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/AnalyticsInstance.h"
#include "Containers/Deeplinker.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/Deployment.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Url.h"
#include "Foundation/UserDefaults.h"
#include "Shell/AppState.h"
#include "Shell/ApplicationLifecycle.h"
#include "Shell/IncomingLink.h"
#include "Shell/LoginAndLogoutObserver.h"
#include "Shell/LoginLinkFollower.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloAuth/Authentication.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

// The holder outlives this test, so the body ends by putting loading back; a later test in the
// same process would otherwise start at notLogged.
TEST(AppStateTest, OneHolderStartingAtLoadingThatPublishesEveryAssignment)
{
    auto& holder = AppStateAction::shared();
    EXPECT_EQ(&holder, &AppStateAction::shared());
    EXPECT_EQ(holder.state.get(), AppState::loading);
    std::vector<AppState> seen;
    // Sinking delivers the current value at once, which is the first loading in `seen`. Equal
    // values are not filtered: changeState and the plain assignment both write notLogged, giving
    // three entries.
    auto subscription = holder.state.publisher().sink([&](const AppState& state) { seen.push_back(state); });
    holder.changeState(AppState::notLogged);
    holder.state = AppState::notLogged;
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::loading, AppState::notLogged, AppState::notLogged}));
    holder.state = AppState::loading;
}

// The observer gets the addresses of `center` and `main`, so both are declared ahead of it and
// destroyed after it. `counting` comes last because it needs the observer and writes `signals`.
struct ObserverTest : ::testing::Test {
    Dispatch::VirtualTimeScheduler main;
    Foundation::NotificationCenter center;
    std::shared_ptr<LoginAndLogoutObserver> observer = LoginAndLogoutObserver::create(&center, &main);
    int signals = 0;
    Reactive::AnyCancellable counting = observer->objectWillChange.sink([this](const Reactive::Void&) { ++signals; });

    void post(std::string_view name, const void* sender = nullptr)
    {
        center.post(Foundation::Notification{std::string(name), {}, {}, sender});
    }
};

TEST_F(ObserverTest, SignInAndSignOutBecomeOneSignalEachOnTheMainQueue)
{
    post(VexloAuth::notificationLoginSuccess);
    main.runUntilIdle();
    EXPECT_EQ(signals, 0) << "nothing before subscribe";

    observer->subscribe();
    observer->subscribe();
    post(VexloAuth::notificationLoginSuccess);
    EXPECT_EQ(signals, 0) << "a later turn, never inside post";
    main.runUntilIdle();
    EXPECT_EQ(signals, 1) << "subscribing twice still gives one signal";
    // The logout counts although it carries a sender, so the observer does not filter by it. The
    // unrelated name adds nothing, hence 1 + 1 + 0 = 2.
    int sender = 0;
    post(VexloAuth::notificationLogoutSuccess, &sender);
    post("Some_other_notification");
    main.runUntilIdle();
    EXPECT_EQ(signals, 2);

    observer->unsubscribe();
    post(VexloAuth::notificationLoginSuccess);
    post(VexloAuth::notificationLogoutSuccess);
    main.runUntilIdle();
    EXPECT_EQ(signals, 2) << "nothing after unsubscribe";
}

TEST_F(ObserverTest, ANotificationQueuedForAnObserverThatIsGoneIsDropped)
{
    observer->subscribe();
    post(VexloAuth::notificationLogoutSuccess);
    // The logout is still queued on `main` when the fixture gives up its observer, so the queued
    // work must cope with the observer being gone.
    counting.cancel();
    observer.reset();
    EXPECT_NO_FATAL_FAILURE(main.runUntilIdle());
    EXPECT_EQ(signals, 0);
}

TEST(IncomingLinkTest, OnlyWellFormedLinksOfTheSchemeGetThrough)
{
    const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
    struct Case {
        std::string text;
        bool accepted;
    };
    // The ID row shows that the parameter name is matched without regard to case. The 10 KB row
    // uses a host that passes in the first row, so its query is what gets it refused.
    const std::vector<Case> cases{
        {"vexlofitness://dashboard", true},
        {"vexlofitness://ListOfClass", true},
        {"vexlofitness://login", true},
        {"vexlofitness://classdetails?id=" + uuid, true},
        {"vexlofitness://activitydetails?ID=" + uuid, true},
        {"vexlofitness://profile", false},                                     // unknown host
        {"vexlofitness://class", false},                                       // not a whole name
        {"vexlofitness://classdetails", false},                                // no id
        {"vexlofitness://classdetails?id", false},                             // id without value
        {"vexlofitness://classdetails?id=" + uuid + "&id=" + uuid, false},     // several ids
        {"vexlofitness://classdetails?id=42", false},                          // not a UUID
        {"vexlofitness://dashboard?id=" + std::string(10 * 1024, 'a'), false}, // 10 KB
        {"https://dashboard", false},                                          // other scheme
        {"VEXLOFITNESS-other://dashboard", false},                             // other scheme
        {"dashboard", false},                                                  // no scheme
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(IncomingLink::accept(c.text).has_value(), c.accepted);
    }
}

TEST(LoginLinkFollowerTest, ALoginLinkOpensTheLoginFormAndAnyOtherLinkLeavesIt)
{
    struct Case {
        const char* name;
        bool shownBefore;
        std::vector<const char*> links;
        bool shown;
    };
    // The second row goes false, true, false: login opens the form and dashboard closes it again.
    // The id 4 would not pass IncomingLink, but these links go straight to the Deeplinker.
    const std::vector<Case> cases{
        {"a login link", false, {"vexlofitness://login"}, true},
        {"another link after it", false, {"vexlofitness://login", "vexlofitness://dashboard"}, false},
        {"a link of another host", true, {"vexlofitness://classdetails?id=4"}, false},
        {"no link at all", true, {}, true},
        {"a link that names no destination", true, {"vexlofitness://profile"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexloContainers::testing::ContextFixture fixture;
        auto& authentication = fixture.context->authentication();
        // Set before the follower exists, so the row without links also checks that creating one
        // leaves the form as it was.
        authentication.showLogin.set(c.shownBefore);
        VexloContainers::Deeplinker deeplinker;
        const LoginLinkFollower follower(deeplinker, authentication);
        for (const char* link : c.links) {
            deeplinker.handle(*Foundation::Url::parse(link));
        }
        EXPECT_EQ(authentication.showLogin.get(), c.shown);
    }
}

TEST(ApplicationLifecycleTest, TheQuitPathMarksACleanExit)
{
    Dispatch::VirtualTimeScheduler scheduler;
    // CRASH is stored first so that the OK read below can only come from the terminate call.
    auto defaults = Foundation::UserDefaults::makeInMemory();
    (void)defaults->set("LAST_EXIT_CODE", std::string("CRASH"));
    VexloAnalytics::AnalyticsConfiguration configuration;
    configuration.defaults = defaults;
    configuration.deployment = std::make_shared<const VexloDomain::Deployment>();
    configuration.target = &scheduler;
    VexloAnalytics::AnalyticsInstance analytics(std::move(configuration));
    ApplicationLifecycle::applicationWillTerminate(&analytics);
    // Read before the scheduler runs: the mark must be in place when the call returns, since a
    // quitting process may get no later turn.
    EXPECT_EQ(defaults->string("LAST_EXIT_CODE").value_or(""), "OK");
    scheduler.runUntilIdle();
}

} // namespace
} // namespace VexloShell
