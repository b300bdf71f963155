/*
 * Exercises NormalAppViewModel, the state behind the signed-in shell: selected tab and its flags,
 * the sheet, the start-up and the running workout. Input reaches a model from three sides: the
 * deep linker and the context, whose values are handled on later scheduler turns; the app
 * container, whose playClass and closeWorkout act in the same turn; and direct calls. The Shell
 * helper builds these over a virtual clock, so delays are stepped through exactly. A test that
 * depends on a delay first runs the scheduler to deliver the link, then advances the time.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/Deeplinker.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Shell/NormalAppViewModel.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "support/ContextFixture.h"
#include "support/RideableClass.h"

namespace VexloShell {
namespace {

using VexloContainers::Host;
using VexloContainers::testing::ContextFixture;
using Tabs = NormalAppViewModel::Tabs;
using Flags = NormalAppViewModel::Flags;
using AppStates = NormalAppViewModel::AppStates;

/// Makes the rider's profile complete: the start-up then ends on the main bar.
void completeProfile(VexloContainer::User& rider)
{
    rider.setRisksAccepted(true);
    rider.setWeight(72'000);
    rider.setFcMax(190);
    rider.setFtp(250);
    rider.setBirthDate(631'152'000'000);
    rider.setHoursTraining(1);
}

// A signed-in rider with a container and one model on it. The opener given to the model captures
// this object's address, so a Shell has to stay where it was built and must not be copied or moved
// while a model can still call it.
struct Shell {
    ContextFixture fixture;
    VexloContainers::Deeplinker deeplinker;
    std::shared_ptr<VexloContainers::AppContainer> container;
    std::shared_ptr<NormalAppViewModel> model;
    /// What the opener was asked for, and whether it opens.
    std::vector<std::string> opened;
    bool opens = true;

    explicit Shell(std::vector<Tabs> rows = {}, bool completeRider = false)
    {
        // The sign-in, the rider and the saved profile come before the container and the model, so
        // both start from a rider whose completeness is already settled.
        fixture.signIn();
        auto rider = fixture.rider("rider@vexlo.test");
        if (completeRider) {
            completeProfile(*rider);
            // EXPECT is used because the fatal ASSERT macros return from the function and cannot
            // be used in a constructor.
            EXPECT_TRUE(fixture.context->mainObjectContext()->save().has_value());
        }
        container = fixture.context->createAppContainerIfNeeded(rider);
        model = make(std::move(rows));
    }
    // Further models made here share the container, the deep linker and the opened list with the
    // first one. A test can therefore compare two models or let a newer one take over the
    // container.
    std::shared_ptr<NormalAppViewModel> make(std::vector<Tabs> rows = {})
    {
        return NormalAppViewModel::make(container, deeplinker, fixture.scheduler, std::move(rows),
                                        [this](const VexloComponents::MediaItemAndAnalytics& item) {
                                            // The request is noted before the answer is given, so
                                            // a class that fails to open still adds an entry to
                                            // the list.
                                            opened.push_back(item.selected->uuid().lowercasedString());
                                            return opens;
                                        });
    }
    void link(Host host) { deeplinker.link = VexloContainers::Deeplinker::Deeplink{std::nullopt, host}; }
    // Moving the clock and running the scheduler belong together: the run lets work that has come
    // due, and whatever follows from it, finish before the test reads the model.
    void advance(std::chrono::milliseconds by)
    {
        fixture.scheduler.advance(by);
        fixture.run();
    }
    VexloComponents::MediaItemAndAnalytics aClass(std::uint8_t seed)
    {
        return VexloContainers::testing::rideableClass(fixture.context->mainObjectContext(), 1, seed);
    }
};

TEST(NormalAppViewModelTest, ANewModelShowsTheMainBarOnTheDashboardBeforeTheStartUp)
{
    // Nothing is run after construction, so these are the values the model has from its
    // constructor and factory alone, before any scheduled work.
    Shell shell;
    EXPECT_EQ(shell.model->flags(), Flags{});
    EXPECT_EQ(shell.model->currentTab.get(), Tabs::dashboard);
    EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp()) << "in the turn it is made";
    EXPECT_FALSE(shell.model->sheet.get().has_value());
    EXPECT_TRUE(shell.model->sidebarVisible.get());
}

TEST(NormalAppViewModelTest, LinksSelectTheirTabAfterADelay)
{
    struct Case {
        Host host;
        Tabs tab;
        Flags flags;
    };
    // Flags{} stands for the dashboard state, which is why rows for other tabs switch
    // dasboardIsActive off explicitly. The login link ends on the dashboard too, and the details
    // links land on the tab of their list.
    const Case cases[] = {
        {Host::dashboard, Tabs::dashboard, Flags{}},
        {Host::login, Tabs::dashboard, Flags{}},
        {Host::listOfClass, Tabs::listofclass, Flags{.dasboardIsActive = false, .listOfClassIsActive = true}},
        {Host::classDetails, Tabs::listofclass, Flags{.dasboardIsActive = false, .listOfClassIsActive = true}},
        {Host::activityDetails, Tabs::history, Flags{.dasboardIsActive = false, .historyIsActived = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.host));
        Shell shell;
        // The history entry is open first: a link closes what was open.
        shell.link(Host::activityDetails);
        // This run delivers the link to the model so that its delay starts counting; the advance
        // that follows then covers the full delay.
        shell.fixture.run();
        shell.advance(NormalAppViewModel::deeplinkDelay);
        shell.link(c.host);
        shell.fixture.run();
        // One millisecond short of the delay the old tab must still be selected, and the next
        // millisecond completes it. Starting from history makes the change visible even for the
        // rows that end on the dashboard.
        shell.advance(NormalAppViewModel::deeplinkDelay - std::chrono::milliseconds(1));
        EXPECT_EQ(shell.model->currentTab.get(), Tabs::history);
        shell.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(shell.model->currentTab.get(), c.tab);
        EXPECT_EQ(shell.model->flags(), c.flags);
    }
}

TEST(NormalAppViewModelTest, ALinkHeldAtCreationOrSetBackToNone)
{
    Shell shell;
    // A link the deep linker already holds is followed by a new model.
    shell.link(Host::activityDetails);
    // The link is set before this model exists, so it can learn of it only by reading the value
    // the deep linker already holds.
    auto late = shell.make();
    shell.fixture.run();
    shell.advance(NormalAppViewModel::deeplinkDelay);
    EXPECT_EQ(late->currentTab.get(), Tabs::history);
    EXPECT_EQ(late->flags(), (Flags{.dasboardIsActive = false, .historyIsActived = true}));
    // No link: nothing changes.
    shell.deeplinker.link = std::nullopt;
    shell.fixture.run();
    shell.advance(NormalAppViewModel::deeplinkDelay);
    EXPECT_EQ(late->currentTab.get(), Tabs::history);
    EXPECT_EQ(late->flags(), (Flags{.dasboardIsActive = false, .historyIsActived = true}));
}

TEST(NormalAppViewModelTest, TabsFromRawValuesAndNames)
{
    // Raw values 0 to 5 map to tabs; the neighbours on both sides, -1 and 6, give no tab instead
    // of being clamped.
    EXPECT_EQ(NormalAppViewModel::tab(0), Tabs::dashboard);
    EXPECT_EQ(NormalAppViewModel::tab(5), Tabs::profile);
    EXPECT_EQ(NormalAppViewModel::tab(6), std::nullopt);
    EXPECT_EQ(NormalAppViewModel::tab(-1), std::nullopt);
    for (int raw = 0; raw <= 5; ++raw) {
        // Dereferencing without a check relies on the whole range 0 to 5 being valid. The name is
        // then turned back into a tab, so the two conversions must agree.
        const auto tab = *NormalAppViewModel::tab(raw);
        EXPECT_EQ(NormalAppViewModel::tab(NormalAppViewModel::name(tab)), tab);
    }
    EXPECT_EQ(NormalAppViewModel::tab(std::string_view("listofclass")), Tabs::listofclass);
    // An unrecognised name gives no tab, with no fallback to the dashboard.
    EXPECT_EQ(NormalAppViewModel::tab(std::string_view("Devices")), std::nullopt);
    // The connections row is reached by its name only.
    EXPECT_EQ(NormalAppViewModel::tab(std::string_view("connections")), Tabs::connections);
    EXPECT_EQ(NormalAppViewModel::name(Tabs::connections), "connections");
}

TEST(NormalAppViewModelTest, StartUpEndsOnTheMainBarOrTheQuestionnaire)
{
    struct Case {
        const char* name;
        bool complete;
        std::optional<VexloScreens> sheet;
        AppStates appState;
    };
    // The app state is the same in both rows, so the sheet alone tells an incomplete profile from
    // a complete one.
    const Case cases[] = {
        // The fixture's rider has no FTP: the questionnaire, over the main bar.
        {"incomplete profile", false, VexloScreens(VexloScreens::Parq{}), AppStates::loadApp()},
        {"complete profile", true, std::nullopt, AppStates::loadApp()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell({}, c.complete);
        shell.model->startApp(shell.container);
        shell.fixture.run();
        EXPECT_EQ(shell.model->sheet.get(), c.sheet);
        EXPECT_EQ(shell.model->appState.get(), c.appState);
    }
}

// A start-up that fails while the session stays shows why and offers the retry; one that ends
// the session sets no failure (the shell goes) and the sign-in screens say why.
TEST(NormalAppViewModelTest, AFailedStartUpThatKeepsTheSessionIsShownAndItsRetryEndsOnTheMainBar)
{
    struct Case {
        const char* name;
        bool authentication;
        std::string failure;
        int logouts;
        std::optional<std::string> notice;
    };
    // The authentication flag of the error decides the outcome. When false, the session stays, the
    // model carries the failure text and no notice is set; when true, there is one logout, the
    // failure stays empty and the context holds the notice.
    const Case cases[] = {
        {"the service cannot be reached", false, "start_up_failed_message", 0, std::nullopt},
        {"the service refuses the session", true, "", 1, "session_refused_message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell({}, true);
        // Clearing the notice first ties whatever is found after the run to this start-up.
        shell.fixture.context->notice = std::nullopt;
        auto& useCases = shell.fixture.useCases;
        // The failure is placed in the profile step, so the start-up fails part of the way through
        // and not at its first step.
        useCases.profile->outcome = Reactive::Fail<Reactive::Void, VexloContainers::StartUpError>(
            VexloContainers::StartUpError{"step failed", c.authentication});
        shell.model->startApp(shell.container);
        shell.fixture.run();
        EXPECT_EQ(shell.model->startUpFailure.get(), c.failure);
        EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp()) << "the main bar stays under the failure";
        EXPECT_EQ(useCases.logouts, c.logouts);
        EXPECT_EQ(shell.fixture.context->notice.get(), c.notice);
        // A refused session leaves no failure in the model, so there is nothing to retry in that
        // case.
        if (c.authentication) {
            continue;
        }

        // The service is back: the retry runs the whole start-up again.
        useCases.profile->outcome = Reactive::Just(Reactive::Void{}).setFailureType<VexloContainers::StartUpError>();
        // With the earlier entries removed, the list holds the retry's steps alone; finding all
        // four shows that it begins again at the refresh instead of resuming at the step that
        // failed.
        useCases.order.clear();
        shell.model->retryStartApp();
        shell.fixture.run();
        EXPECT_EQ(useCases.order, (std::vector<std::string>{"refresh", "profile", "instructors", "removal"}));
        EXPECT_EQ(shell.model->startUpFailure.get(), "");
        EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp());
        // The failure was cleared by the successful retry, so this call must do nothing and the
        // count of steps stays at four.
        shell.model->retryStartApp();
        shell.fixture.run();
        EXPECT_EQ(useCases.order.size(), 4U) << "no retry without a failure";
    }
}

TEST(NormalAppViewModelTest, AStartUpThatEndsAfterTheModelChangesNothing)
{
    Shell shell({}, true);
    shell.model->startApp(shell.container);
    // The weak pointer shows whether the pending start-up holds on to the model. The test owns the
    // sole strong reference it knows of, so after the reset and the run the model must be gone,
    // and the late completion must cope with that.
    std::weak_ptr<NormalAppViewModel> gone = shell.model;
    shell.model.reset();
    shell.fixture.run();
    EXPECT_TRUE(gone.expired());
}

TEST(NormalAppViewModelTest, AClassHandedOverOpensItsWorkoutUntilTheWorkoutCloses)
{
    Shell shell;
    shell.model->finishStartApp(nullptr);
    ASSERT_EQ(shell.model->appState.get(), AppStates::loadApp());
    EXPECT_TRUE(shell.opened.empty()) << "no class is chosen at the start";

    const auto first = shell.aClass(31);
    shell.container->playClass(first);
    EXPECT_EQ(shell.model->appState.get(), AppStates::inGame(first)) << "in the same turn";
    ASSERT_EQ(shell.opened.size(), 1U);

    // A second choice while riding keeps the running workout.
    shell.model->play(shell.aClass(32));
    EXPECT_EQ(shell.model->appState.get(), AppStates::inGame(first));
    EXPECT_EQ(shell.opened.size(), 1U);

    // The start-up ending during the workout leaves it on screen.
    shell.model->finishStartApp(nullptr);
    EXPECT_EQ(shell.model->appState.get(), AppStates::inGame(first));

    // Closing goes through the container, which passes it to the model; the main bar is back
    // without running the scheduler.
    shell.container->closeWorkout();
    EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp());

    // A class whose workout cannot be opened leaves the shell where it is.
    shell.opens = false;
    // The opener is asked, which brings the count to two, but its refusal keeps the app state from
    // changing to the workout.
    shell.model->play(shell.aClass(33));
    EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp());
    EXPECT_EQ(shell.opened.size(), 2U);
}

TEST(NormalAppViewModelTest, TheStartUpRunsBehindTheMainBarAndAClosedWorkoutLeavesItAlone)
{
    Shell shell({}, true);
    int announcements = 0;
    auto counting = shell.model->appState.publisher().sink([&announcements](const AppStates&) { ++announcements; });
    // Anything the subscription itself delivered is dropped, so the counter covers what happens
    // from here on.
    announcements = 0;
    shell.model->startApp(shell.container);
    // No workout is open and the start-up is still pending. The close must neither cancel the
    // start-up, whose four steps are checked below, nor announce the app state again.
    shell.model->closeWorkout();
    EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp());
    shell.fixture.run();
    EXPECT_EQ(shell.model->appState.get(), AppStates::loadApp());
    EXPECT_EQ(shell.fixture.useCases.order, (std::vector<std::string>{"refresh", "profile", "instructors", "removal"}));
    EXPECT_EQ(announcements, 0) << "neither a workout's close nor the start-up's end rebuilds the main bar";
}

TEST(NormalAppViewModelTest, TheLatestShellOfAContainerRidesItsClassesAndAGoneOneNone)
{
    Shell shell;
    // Making a second model on the same container takes over the handling of its classes from the
    // first, which stays alive but is no longer asked.
    auto model = shell.make();
    const auto item = shell.aClass(34);
    shell.container->playClass(item);
    EXPECT_EQ(model->appState.get(), AppStates::inGame(item)) << "the shell made last is the container's";
    EXPECT_NE(shell.model->appState.get(), AppStates::inGame(item));
    ASSERT_EQ(shell.opened.size(), 1U);
    // Once the newest model is gone the container does not fall back to the older one, so the
    // count of opened classes stays at one.
    model.reset();
    shell.container->playClass(shell.aClass(35));
    EXPECT_EQ(shell.opened.size(), 1U) << "a gone shell rides nothing, and the one it replaced is not asked";
}

TEST(NormalAppViewModelTest, ASavedRidesSummaryOpensInTheSheetAndIsTakenOnce)
{
    Shell shell;
    auto& context = *shell.fixture.context;
    auto activity = VexloContainer::Activity::create(context.mainObjectContext());
    activity->setStartTime1970(VexloContainer::Date(std::chrono::minutes(7)));

    // The context acts as a mailbox: the model moves the summary into its sheet on a later turn
    // and then empties the value, which keeps the same summary from being opened twice.
    context.showSummary = VexloComponents::ActivityAndAnalytics{.selected = activity, .analytics = {}};
    // Taken on a later turn, not inside the announcement.
    EXPECT_FALSE(shell.model->sheet.get().has_value());
    shell.fixture.run();
    ASSERT_TRUE(shell.model->sheet.get().has_value());
    // get_if gives null when the sheet holds another destination, so the assertion has to come
    // before the pointer is used.
    const auto* shown = std::get_if<VexloScreens::DetailActivity>(&shell.model->sheet.get()->destination());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->activity.selected, activity);
    EXPECT_FALSE(context.showSummary.get().has_value());
}

TEST(NormalAppViewModelTest, WithoutADashboardRowTheFirstRowIsSelected)
{
    Shell shell({Tabs::listofclass, Tabs::devices});
    auto& model = *shell.model;
    EXPECT_EQ(model.currentTab.get(), Tabs::listofclass);
    model.select(Tabs::devices);
    EXPECT_EQ(model.currentTab.get(), Tabs::devices);
    // Without a dashboard row the reset falls back to the first row, here the class list. The
    // flags still return to their default state, so the list's own flag is not set by the reset.
    model.resetToDashboard();
    EXPECT_EQ(model.currentTab.get(), Tabs::listofclass);
    EXPECT_EQ(model.flags(), Flags{});

    auto withDashboard = shell.make({Tabs::dashboard, Tabs::devices});
    EXPECT_EQ(withDashboard->currentTab.get(), Tabs::dashboard);
}

TEST(NormalAppViewModelTest, NoClassToPlayBringsTheMainBarBackToTheDashboard)
{
    Shell shell({Tabs::dashboard, Tabs::history, Tabs::configuration});
    auto& model = *shell.model;
    model.select(Tabs::history);
    EXPECT_EQ(model.flags(), (Flags{.dasboardIsActive = false, .historyIsActived = true})) << "a row sets its flag";

    // A default-made item still counts as a class: the optional having a value decides, not what
    // the item contains.
    model.resetToDashboard(VexloComponents::MediaItemAndAnalytics{});
    EXPECT_EQ(model.currentTab.get(), Tabs::history) << "a class to play changes nothing";
    model.resetToDashboard(std::nullopt);
    EXPECT_EQ(model.currentTab.get(), Tabs::dashboard);
    EXPECT_EQ(model.flags(), Flags{}) << "every other entry closed";

    // The settings row has no flag of its own; leaving the dashboard for it still counts.
    model.select(Tabs::configuration);
    EXPECT_FALSE(model.dasboardIsActive.get());
    // No workout was opened in this test, yet closing one through the container still leads back
    // to the dashboard.
    shell.container->closeWorkout();
    EXPECT_EQ(model.currentTab.get(), Tabs::dashboard) << "the workout's end shows the dashboard";
}

TEST(NormalAppViewModelTest, TwoModelsOfOneRiderAreEqualWhateverTheirState)
{
    Shell shell;
    auto other = shell.make();
    // One model's sidebar and start-up are changed while the other is left alone, so equality
    // cannot depend on that state.
    shell.model->toggleSidebar();
    shell.model->finishStartApp(nullptr);
    EXPECT_FALSE(shell.model->sidebarVisible.get());
    EXPECT_TRUE(*shell.model == *other);

    auto otherRider = shell.fixture.rider("other@vexlo.test", 2);
    // The second rider gets a container of its own on the same context, so what differs between
    // the compared models is the rider and not the context, deep linker or scheduler.
    auto otherContainer = VexloContainers::AppContainer::create(otherRider, *shell.fixture.context);
    ASSERT_NE(otherContainer, nullptr);
    auto third = NormalAppViewModel::make(otherContainer, shell.deeplinker, shell.fixture.scheduler);
    EXPECT_FALSE(*shell.model == *third) << "another rider's record";
}

} // namespace
} // namespace VexloShell
