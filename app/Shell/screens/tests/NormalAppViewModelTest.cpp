/*
 * Checks the shell's view model directly: how links, rows and raw values select a tab, how the
 * start-up ends, and how the sheet takes and drops its pick. A link is written to the shared
 * deeplinker, waits out a delay on the virtual clock and then moves the current tab and its flags
 * together. Direct calls such as select(), toggleSidebar() and the presenter's present() and
 * dismiss() are read back at once. What arrives through the deeplinker or the context needs the
 * scheduler moved first.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "NormalAppViewModel.h"
#include "VexloContainer/Activity.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::Host;
using VexloContainers::testing::ContextFixture;
using Tabs = NormalAppViewModel::Tabs;
using Flags = NormalAppViewModel::Flags;

// A signed-in shell around the view model alone. The model is declared last so that it is
// destroyed before the deeplinker and the fixture it was built with.
struct Shell {
    ContextFixture fixture;
    VexloContainers::Deeplinker deeplinker;
    std::unique_ptr<NormalAppViewModel> model;

    explicit Shell(std::vector<MainBarRow> rows = {}, AppCoordinator::Factories destinations = {})
    {
        fixture.signIn();
        auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test"));
        model = std::make_unique<NormalAppViewModel>(container, deeplinker, fixture.scheduler, std::move(rows),
                                                     InGameHost{}, std::move(destinations));
    }
    // Publishes a link without an id, which is enough where a test looks at the tab and not at the
    // class or activity behind it.
    void link(Host host) { deeplinker.link = VexloContainers::Deeplinker::Deeplink{std::nullopt, host}; }
};

TEST(NormalAppViewModelTest, ANewModelOpensTheDashboardAndWaitsForTheStartUp)
{
    Shell shell;
    // Default flags go with the dashboard tab, which is why the link cases for other tabs have to
    // switch dasboardIsActive off.
    EXPECT_EQ(shell.model->flags(), Flags{});
    EXPECT_EQ(shell.model->currentTab(), Tabs::dashboard);
    EXPECT_EQ(shell.model->appState(), NormalAppViewModel::AppStates::firstLoading);
    EXPECT_TRUE(shell.model->sheet().isEmpty());
    EXPECT_TRUE(shell.model->sidebarVisible());
}

TEST(NormalAppViewModelTest, LinksSelectTheirTabAfterADelay)
{
    // A link's host with the tab and the flags it must lead to. The flags are compared whole, so a
    // flag left on from the tab before fails the case.
    struct Case {
        Host host;
        Tabs tab;
        Flags flags;
    };
    const Case cases[] = {
        {Host::dashboard, Tabs::dashboard, Flags{}},
        {Host::login, Tabs::dashboard, Flags{}},
        {Host::listOfClass, Tabs::listofclass, Flags{.dasboardIsActive = false, .listOfClassIsActive = true}},
        {Host::classDetails, Tabs::listofclass, Flags{.dasboardIsActive = false, .listOfClassIsActive = true}},
        {Host::activityDetails, Tabs::history, Flags{.dasboardIsActive = false, .historyIsActived = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.host));
        // A new shell for each case, so no link or running delay carries over from the last one.
        Shell shell;
        // The history entry is open first: a link closes what was open.
        shell.link(Host::activityDetails);
        shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
        shell.fixture.run();
        shell.link(c.host);
        shell.fixture.run();
        // Stops one millisecond short of the delay, where the tab must still be history, and then
        // moves the last millisecond. Together the two steps pin the delay exactly: a shorter one
        // fails the first check, a longer one the second.
        shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay - std::chrono::milliseconds(1));
        shell.fixture.run();
        EXPECT_EQ(shell.model->currentTab(), Tabs::history);
        shell.fixture.scheduler.advance(std::chrono::milliseconds(1));
        shell.fixture.run();
        EXPECT_EQ(shell.model->currentTab(), c.tab);
        EXPECT_EQ(shell.model->flags(), c.flags);
    }
}

TEST(NormalAppViewModelTest, AnEmptyLinkChangesNothing)
{
    Shell shell;
    // Assigning an empty optional still writes to the deeplinker; the full delay is then let pass
    // to show that no selection was waiting.
    shell.deeplinker.link = std::nullopt;
    shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
    shell.fixture.run();
    EXPECT_EQ(shell.model->flags(), Flags{});
}

TEST(NormalAppViewModelTest, TabsFromRawValues)
{
    // Raw values run from 0 to 5. The values just outside, 6 and -1, give an empty optional and
    // not a nearby tab.
    EXPECT_EQ(NormalAppViewModel::tab(0), Tabs::dashboard);
    EXPECT_EQ(NormalAppViewModel::tab(5), Tabs::profile);
    EXPECT_EQ(NormalAppViewModel::tab(6), std::nullopt);
    EXPECT_EQ(NormalAppViewModel::tab(-1), std::nullopt);
}

TEST(NormalAppViewModelTest, StartUpEndsOnTheMainBarOrTheQuestionnaire)
{
    Shell shell;
    shell.model->startApp();
    // startApp() leaves its work to the scheduler, so the sheet and the state are read after the
    // run.
    shell.fixture.run();
    // The fixture's rider has no FTP: the questionnaire, and the first loading stays.
    EXPECT_EQ(shell.model->sheet(), QStringLiteral("parq"));
    EXPECT_EQ(shell.model->appState(), NormalAppViewModel::AppStates::firstLoading);
    // The questionnaire's screen is not built here: its sheet holds only the Close button.
    auto* sheet = shell.model->sheetPresenter();
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_EQ(sheet->item(), VexloScreens(VexloScreens::Parq{}));
    EXPECT_EQ(sheet->screen(), nullptr);
}

TEST(NormalAppViewModelTest, TheSheetShowsTheCoordinatorsScreenAndEmptiesThePickHoweverItCloses)
{
    // Declared before the shell, since the factory counts through a reference.
    int built = 0;
    AppCoordinator::Factories destinations{
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl("qrc:/Devices/ListDevices.qml"),
          [&built](VexloContainers::AppContainer&, const VexloScreens&) {
              ++built;
              return std::make_unique<QObject>();
          }}},
    };
    Shell shell({}, std::move(destinations));
    auto& sheet = *shell.model->sheetPresenter();
    int changes = 0;
    QObject::connect(&sheet, &FullScreenPresenter::itemChanged, [&changes] { ++changes; });
    EXPECT_FALSE(sheet.isOpen());

    sheet.present(VexloScreens::ListDevices{});
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.view(), QUrl("qrc:/Devices/ListDevices.qml"));
    EXPECT_NE(sheet.screen(), nullptr);
    EXPECT_EQ(built, 1);

    // The content went away (the screen closed itself, Escape, the Close button): the pick is
    // emptied; the second report of the same close changes nothing.
    sheet.dismiss();
    sheet.dismiss();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(sheet.item().has_value());
    EXPECT_EQ(sheet.screen(), nullptr);
    // One change for present() and one for the first dismiss(); the repeated dismissal finds no
    // item and stays silent.
    EXPECT_EQ(changes, 2);

    // A destination without a screen here: the Close-only sheet.
    sheet.present(VexloScreens::Filters{});
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.screen(), nullptr);
    EXPECT_TRUE(sheet.view().isEmpty());
    // Still the one build from the device list, as this destination has no entry in the map.
    EXPECT_EQ(built, 1);
}

// Follows a ride's summary from the context to the sheet. The context's value is a request that
// the shell takes and empties, so that it cannot open the sheet again.
TEST(NormalAppViewModelTest, ASavedRidesSummaryOpensInTheSheetAndIsTakenOnce)
{
    int built = 0;
    AppCoordinator::Factories destinations{
        {VexloScreens(VexloScreens::DetailActivity{}).id(),
         {QUrl("qrc:/Summary.qml"),
          [&built](VexloContainers::AppContainer&, const VexloScreens&) {
              ++built;
              return std::make_unique<QObject>();
          }}},
    };
    Shell shell({}, std::move(destinations));
    auto& context = *shell.fixture.context;
    auto& sheet = *shell.model->sheetPresenter();
    auto activity = VexloContainer::Activity::create(context.mainObjectContext());
    activity->setStartTime1970(VexloContainer::Date(std::chrono::minutes(7)));

    context.showSummary = VexloComponents::ActivityAndAnalytics{.selected = activity, .analytics = {}};
    // Taken on a later turn, not inside the announcement.
    EXPECT_FALSE(sheet.isOpen());
    // Moving the clock by zero runs what is already due without letting time pass, so the sheet
    // must open on the very next turn and not after a delay.
    shell.fixture.scheduler.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(sheet.isOpen());
    // get_if gives null if the sheet holds another destination, so the assertion comes before the
    // activity is read.
    const auto* shown = std::get_if<VexloScreens::DetailActivity>(&sheet.item()->destination());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->activity.selected, activity);
    EXPECT_FALSE(context.showSummary.get().has_value());
    // Another second passes to catch a late second opening, which would raise the count to 2.
    shell.fixture.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(built, 1);
}

TEST(NormalAppViewModelTest, RowsBuildTheirScreenOnceAndOpenLinks)
{
    int built = 0;
    // The row's factory stores the context's open function here, so the test can use it after the
    // factory has returned.
    std::function<void(const VexloContainers::Deeplinker::Deeplink&)> open;
    const QUrl catalogueView(QStringLiteral("qrc:/Catalogue/CatalogueView.qml"));
    Shell shell({
        {QStringLiteral("listofclass"), catalogueView,
         [&](const MainBarRowContext& context) {
             ++built;
             open = context.open;
             return std::make_unique<QObject>();
         }},
        {QStringLiteral("devices"), QUrl(QStringLiteral("qrc:/Devices/DevicesView.qml")), {}},
    });
    auto& model = *shell.model;
    EXPECT_EQ(model.rows(), (QStringList{QStringLiteral("listofclass"), QStringLiteral("devices")}));
    // Without a dashboard row the first row is the one selected, also after a reset.
    EXPECT_EQ(model.currentTab(), Tabs::listofclass);
    EXPECT_EQ(model.currentView(), catalogueView);
    EXPECT_EQ(built, 0) << "a screen is built when its row is first shown";
    // The screen is built on this first read; the pointer is kept to compare with after the reset.
    QObject* screen = model.currentScreen();
    ASSERT_NE(screen, nullptr);
    model.select(QStringLiteral("devices"));
    EXPECT_EQ(model.currentScreen(), nullptr) << "a row without a factory shows an empty page";
    // history is a valid tab without a row in this shell, so it is selected and has no view.
    model.select(QStringLiteral("history"));
    EXPECT_TRUE(model.currentView().isEmpty()) << "a tab without a row has no view";
    model.resetToDashboard();
    EXPECT_EQ(model.currentTab(), Tabs::listofclass);
    EXPECT_EQ(model.currentScreen(), screen) << "the screen model is kept for the session";
    EXPECT_EQ(built, 1);

    // A screen opens a class as a link does: its tab after the links' delay.
    model.select(QStringLiteral("devices"));
    // Set when the first row's screen was built. An empty function would throw when called, hence
    // the assertion.
    ASSERT_TRUE(open);
    open({std::string("0f8fad5b-d9cb-469f-a165-70867728950e"), Host::classDetails});
    shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
    shell.fixture.run();
    EXPECT_EQ(model.currentTab(), Tabs::listofclass);
    // The link stays in the deeplinker after the tab has changed, so its id can still be read
    // there.
    ASSERT_TRUE(shell.deeplinker.link.get().has_value());
    EXPECT_EQ(shell.deeplinker.link.get()->id, "0f8fad5b-d9cb-469f-a165-70867728950e");
}

TEST(NormalAppViewModelTest, SidebarToggles)
{
    Shell shell;
    shell.model->toggleSidebar();
    // Read without running the scheduler: the view model's own value changes within the call.
    EXPECT_FALSE(shell.model->sidebarVisible());
    shell.model->toggleSidebar();
    EXPECT_TRUE(shell.model->sidebarVisible());
}

} // namespace
} // namespace VexloShell
