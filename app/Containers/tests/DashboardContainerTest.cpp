#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Containers/AppContext.h"
#include "Containers/DashboardContainer.h"
#include "Dashboard/DashboardViewModel.h"
#include "DashboardScreenModel.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/RecordingRideHost.h"
#include "support/SignedInContext.h"

namespace VexloContainers {
namespace {

/// The dashboard as the rider's container makes it for the kept sidebar row: the class of the
/// week from the local service, the rider's own start gate over the device manager (no device
/// connected), the class to play in the application context.
class DashboardContainerTest : public testing::SignedInContext {
protected:
    void SetUp() override
    {
        SignedInContext::SetUp();
        auto& rider = *container->user();
        rider.setFirstName(std::string("Rita"));
        testing::answerQuestionnaire(rider);
        ASSERT_TRUE(container->getMainObjectContext()->save().has_value());
    }

    /// The dashboard's screen shown, its class of the week arrived and ridable.
    std::unique_ptr<VexloDashboard::DashboardScreenModel> shownDashboard()
    {
        auto screen = container->getDashboardContainer()->getDashboardScreen({}, {}, {});
        screen->appear();
        const auto& featured = screen->viewModel().featuredClass;
        EXPECT_TRUE(fixture.runUntil([&] { return featured.get() != nullptr; }));
        if (featured.get()) {
            featured.get()->setVideoUrl(service().baseUrl() + "/media/v.mp4");
        }
        return screen;
    }

    int argc = 1;
    char name[24] = "DashboardContainerTest";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

/// A start answers its own press: a press whose question was closed does not start later when
/// the kept dashboard comes back (after an earlier ride), and a start
/// not yet made when the dashboard goes is dropped.
TEST_F(DashboardContainerTest, AStartNeverFiresLaterThanItsPressNorAfterTheDashboardWent)
{
    const auto dashboard = shownDashboard();
    ASSERT_NE(dashboard->viewModel().featuredClass.get(), nullptr);
    const auto rides = std::make_shared<testing::RecordingRideHost>();
    container->setRideHost(rides);
    const auto played = [&] { return !rides->played.empty(); };

    // An earlier ride: no device, started anyway. The ride ends and empties the class to play.
    dashboard->playFeaturedClass();
    fixture.run();
    dashboard->startWithoutDevice();
    fixture.scheduler.advance(VexloDashboard::DashboardViewModel::startDelay);
    ASSERT_TRUE(played()) << "the class plays 0.5 s after the start";
    rides->played.clear();

    using Screen = VexloDashboard::DashboardScreenModel;
    struct Case {
        const char* name;
        /// The rider's answer to the question; none: left open.
        void (Screen::*answer)();
    };
    const Case cases[] = {
        {"the question closed, the rows switched and back", &Screen::dismissQuestion},
        {"started anyway, the rows switched within the half second", &Screen::startWithoutDevice},
        {"the question left open, the rows switched and back", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        dashboard->playFeaturedClass();
        fixture.run();
        EXPECT_TRUE(dashboard->askingDeviceNotConnected()) << "no device: the rider is asked";
        if (row.answer) {
            ((*dashboard).*row.answer)();
        }
        dashboard->disappear();
        fixture.run();
        dashboard->appear();
        fixture.scheduler.advance(std::chrono::seconds(2));
        fixture.run();
        EXPECT_FALSE(played()) << "nothing starts by itself";
        dashboard->dismissQuestion();
        fixture.run();
    }
    dashboard->disappear();
}

/// The kept dashboard reads the rider's name and weekly band at each showing: a rename in the
/// profile or a band answered in the questionnaire shows when the rider comes back to it.
TEST_F(DashboardContainerTest, EachShowingReadsTheGreetingAndTheWeeklyGoalAgain)
{
    const auto screen = container->getDashboardContainer()->getDashboardScreen({}, {}, {});
    screen->appear();
    fixture.run();
    const auto greeting = screen->greeting();
    const auto goal = screen->weekGoalText();
    EXPECT_TRUE(greeting.contains(QStringLiteral("Rita")));
    screen->disappear();

    auto& rider = *container->user();
    rider.setFirstName(std::string("Bea"));
    rider.setHoursTraining(4);
    ASSERT_TRUE(container->getMainObjectContext()->save().has_value());
    screen->appear();
    fixture.run();
    EXPECT_TRUE(screen->greeting().contains(QStringLiteral("Bea"))) << screen->greeting().toStdString();
    EXPECT_NE(screen->weekGoalText(), goal);
    screen->disappear();
}

/// The class of the week arrives before its instructor is stored (the start-up's download of the
/// instructors is held back at the service): the card asks for the instructor itself and names
/// it once the download lands, without the rider leaving Home.
TEST_F(DashboardContainerTest, TheFeaturedCardNamesItsInstructorOnceTheHeldBackDownloadLands)
{
    service().addFault({{"path", "/instructors"}, {"delayMs", 1500}});
    service().clearRecorded();
    const auto dashboard = shownDashboard();
    ASSERT_NE(dashboard->viewModel().featuredClass.get(), nullptr);
    const auto* header = dashboard->featuredHeader();
    EXPECT_FALSE(header->instructorKnown()) << "the instructors are still on their way";
    const auto asked = [&] {
        int requests = 0;
        for (const auto& request : service().recorded()) {
            requests += request["path"] == "/instructors" ? 1 : 0;
        }
        return requests;
    };
    EXPECT_TRUE(fixture.runUntil([&] { return header->instructorKnown(); })) << "named while Home is shown";
    EXPECT_FALSE(header->instructorName().isEmpty());
    EXPECT_EQ(asked(), 1) << "the card asked for the missing instructor once";
    dashboard->disappear();
    service().clearFaults();
}

} // namespace
} // namespace VexloContainers
