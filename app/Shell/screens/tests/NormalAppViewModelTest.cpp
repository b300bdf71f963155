#include <memory>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "NormalAppViewModel.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::Host;
using VexloContainers::testing::ContextFixture;
using Tabs = NormalAppViewModel::Tabs;
using Flags = NormalAppViewModel::Flags;

struct Shell {
    ContextFixture fixture;
    VexloContainers::Deeplinker deeplinker;
    std::unique_ptr<NormalAppViewModel> model;

    Shell()
    {
        fixture.signIn();
        auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test"));
        model = std::make_unique<NormalAppViewModel>(container, deeplinker, fixture.scheduler, QStringList{});
    }
    void link(Host host) { deeplinker.link = VexloContainers::Deeplinker::Deeplink{std::nullopt, host}; }
};

TEST(NormalAppViewModelTest, ANewModelOpensTheDashboardAndWaitsForTheStartUp)
{
    Shell shell;
    EXPECT_EQ(shell.model->flags(), Flags{});
    EXPECT_EQ(shell.model->currentTab(), Tabs::dashboard);
    EXPECT_EQ(shell.model->appState(), NormalAppViewModel::AppStates::firstLoading);
    EXPECT_TRUE(shell.model->sheet().isEmpty());
    EXPECT_TRUE(shell.model->sidebarVisible());
}

TEST(NormalAppViewModelTest, LinksSelectTheirTabAfterADelay)
{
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
        Shell shell;
        // The history entry is open first: a link closes what was open.
        shell.link(Host::activityDetails);
        shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
        shell.fixture.run();
        shell.link(c.host);
        shell.fixture.run();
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
    shell.deeplinker.link = std::nullopt;
    shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
    shell.fixture.run();
    EXPECT_EQ(shell.model->flags(), Flags{});
}

TEST(NormalAppViewModelTest, TabsFromRawValues)
{
    EXPECT_EQ(NormalAppViewModel::tab(0), Tabs::dashboard);
    EXPECT_EQ(NormalAppViewModel::tab(5), Tabs::profile);
    EXPECT_EQ(NormalAppViewModel::tab(6), std::nullopt);
    EXPECT_EQ(NormalAppViewModel::tab(-1), std::nullopt);
}

TEST(NormalAppViewModelTest, StartUpEndsOnTheMainBarOrTheQuestionnaire)
{
    Shell shell;
    shell.model->startApp();
    shell.fixture.run();
    // The fixture's rider has no FTP: the questionnaire, and the first loading stays.
    EXPECT_EQ(shell.model->sheet(), QStringLiteral("parq"));
    EXPECT_EQ(shell.model->appState(), NormalAppViewModel::AppStates::firstLoading);
}

TEST(NormalAppViewModelTest, SidebarToggles)
{
    Shell shell;
    shell.model->toggleSidebar();
    EXPECT_FALSE(shell.model->sidebarVisible());
    shell.model->toggleSidebar();
    EXPECT_TRUE(shell.model->sidebarVisible());
}

} // namespace
} // namespace VexloShell
