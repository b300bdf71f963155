#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "CatalogueScreenModel.h"
#include "ClassListModel.h"
#include "ClassPictures.h"
#include "Containers/AppContext.h"
#include "Containers/CatalogueContainer.h"
#include "DetailScreenModel.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/RecordingRideHost.h"
#include "support/SignedInContext.h"

namespace VexloContainers {
namespace {

/// The catalogue's and the class detail's screens as the program gets them from the rider's
/// container, against the local service.
class CatalogueContainerTest : public testing::SignedInContext {
protected:
    /// A rider who has answered the questionnaire.
    void completeProfile()
    {
        auto& rider = *container->user();
        rider.setRisksAccepted(true);
        rider.setWeight(70);
        rider.setFcMax(185);
        rider.setFtp(200.0F);
        rider.setBirthDate(315532800);
        rider.setHoursTraining(2);
    }

    int argc = 1;
    char name[24] = "CatalogueContainerTest";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

/// The detail's start goes through the class player of the container's rider and devices, and a
/// class that starts goes to the shell a second after the screen closes.
TEST_F(CatalogueContainerTest, TheDetailStartsThroughTheRidersClassPlayerIntoTheShell)
{
    const auto rides = std::make_shared<testing::RecordingRideHost>();
    container->setRideHost(rides);
    const auto picked = storeFirstPage();
    ASSERT_NE(picked, nullptr);
    picked->setVideoUrl(service().baseUrl() + "/media/v.mp4");
    struct Case {
        const char* name;
        bool profileComplete;
        std::optional<VexloComponents::Sheet> shownScreen;
        bool asksForADevice;
    };
    const std::vector<Case> cases{
        {"an unanswered questionnaire opens it", false, VexloComponents::Sheet::parq, false},
        {"no device connected: the rider is asked, and starts anyway", true, std::nullopt, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.profileComplete) {
            completeProfile();
        }
        rides->played.clear();
        const auto detail = container->getCatalogueContainer()->getDetailScreen({picked, {}}, nullptr);
        EXPECT_NE(detail->readinessButton(), nullptr);
        detail->startClass();
        fixture.run();
        EXPECT_EQ(detail->shownScreen(), row.shownScreen);
        EXPECT_EQ(detail->askingDeviceNotConnected(), row.asksForADevice);
        if (!row.asksForADevice) {
            continue;
        }
        detail->startWithoutDevice();
        fixture.scheduler.advance(std::chrono::seconds(1));
        ASSERT_EQ(rides->played.size(), 1U);
        EXPECT_EQ(rides->played.front().selected, picked);
    }
}

/// A class that starts goes to the shell a second later also when its detail has gone by then
/// (it closes as the class starts); a session that ended in between, its rider's container gone,
/// starts nothing.
TEST_F(CatalogueContainerTest, AStartedClassOutlivesItsDetailButNotTheSession)
{
    const auto picked = storeFirstPage();
    ASSERT_NE(picked, nullptr);
    picked->setVideoUrl(service().baseUrl() + "/media/v.mp4");
    completeProfile();
    const auto rides = std::make_shared<testing::RecordingRideHost>();
    container->setRideHost(rides);
    const auto startThenClose = [&] {
        rides->played.clear();
        auto detail = container->getCatalogueContainer()->getDetailScreen({picked, {}}, nullptr);
        detail->startClass();
        fixture.run();
        ASSERT_TRUE(detail->askingDeviceNotConnected());
        detail->startWithoutDevice();
    };

    startThenClose();
    fixture.scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(rides->played.empty()) << "not before its second";
    fixture.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(rides->played.size(), 1U) << "the detail went first";
    EXPECT_EQ(rides->played.front().selected, picked);

    startThenClose();
    fixture.context->resetSession();
    // The published container lets go of its last value at its next read.
    EXPECT_EQ(fixture.context->appContainer.get(), nullptr);
    const std::weak_ptr<AppContainer> gone = container;
    container.reset();
    ASSERT_TRUE(gone.expired());
    fixture.scheduler.advance(std::chrono::seconds(2));
    EXPECT_TRUE(rides->played.empty()) << "the session ended first";
}

// The catalogue hands its pick to the host, which shows the detail; a detail made without the
// catalogue's pictures (in the program's sheet) has pictures of its own, which go with it.
TEST_F(CatalogueContainerTest, APickedClassGoesToTheHostAndItsDetailShowsPictures)
{
    std::vector<VexloComponents::MediaItemAndAnalytics> presented;
    const auto catalogue = container->getCatalogueContainer()->getCatalogueScreen();
    catalogue->setPresentPick([&](const VexloComponents::MediaItemAndAnalytics& pick) { presented.push_back(pick); });
    ASSERT_NE(catalogue->pictures(), nullptr);
    catalogue->appear();
    ASSERT_TRUE(fixture.runUntil([&] { return catalogue->classes()->rowCount() > 0; }));

    catalogue->select(0);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(presented[0].selected, catalogue->classes()->item(0));

    auto detail = container->getCatalogueContainer()->getDetailScreen(presented[0], nullptr);
    ASSERT_NE(detail->pictures(), nullptr);
    EXPECT_NE(detail->pictures(), catalogue->pictures());
    const QPointer<VexloCatalogue::ClassPictures> own(detail->pictures());
    EXPECT_EQ(container->getCatalogueContainer()->getDetailScreen(presented[0], catalogue->pictures())->pictures(),
              catalogue->pictures());
    detail.reset();
    EXPECT_TRUE(own.isNull()) << "the detail's own pictures go with it";
    catalogue->detailClosed();
    catalogue->disappear();
}

} // namespace
} // namespace VexloContainers
