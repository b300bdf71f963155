#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrl>

#include "ConfigurationScreenModel.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/ConnectionsContainer.h"
#include "Containers/DashboardContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/HistoryScreenContainer.h"
#include "Containers/InGameContainerFactory.h"
#include "Containers/InGameScreenContainer.h"
#include "Containers/ProfileContainer.h"
#include "Containers/SettingsContainer.h"
#include "ProfileHeaderModel.h"
#include "ProfileScreenModel.h"
#include "VexloContainer/User.h"
#include "support/SignedInContext.h"

namespace VexloContainers::testing {
namespace {

class SettingsContainerTest : public SignedInContext {
protected:
    std::unique_ptr<VexloSettings::ConfigurationScreenModel> settings()
    {
        container->user()->setLogged(true);
        return container->getSettingsContainer()->getConfigurationScreen(
            [](std::string_view key) { return std::string(key); }, "0.1.0 (1)", {}, [this] { ++signedOut; });
    }

    int signedOut = 0;
};

TEST_F(SettingsContainerTest, TheDetailColumnShowsTheProfileAndTheProfileRowOpensANewOne)
{
    const auto screen = settings();
    ASSERT_TRUE(screen->logged());
    const QUrl profileView(QStringLiteral("qrc:/VexloProfile/qml/ProfileView.qml"));
    EXPECT_EQ(screen->detailView(), profileView);
    const auto* shown = qobject_cast<VexloProfile::ProfileScreenModel*>(screen->detailScreen());
    ASSERT_NE(shown, nullptr) << "the profile fills the detail column";
    EXPECT_FALSE(screen->profileIsActived());
    struct Announced {
        int view = 0;
        int screen = 0;
        int profileRow = 0;
        int devicesRow = 0;
    } announced;
    using Model = VexloSettings::ConfigurationScreenModel;
    QObject::connect(screen.get(), &Model::detailViewChanged, [&] { ++announced.view; });
    QObject::connect(screen.get(), &Model::detailScreenChanged, [&] { ++announced.screen; });
    QObject::connect(screen.get(), &Model::profileIsActivedChanged, [&] { ++announced.profileRow; });
    QObject::connect(screen.get(), &Model::deviceListIsActivedChanged, [&] { ++announced.devicesRow; });

    screen->openNavigationRow(0);
    auto* opened = qobject_cast<VexloProfile::ProfileScreenModel*>(screen->detailScreen());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, shown) << "built anew at each showing";
    EXPECT_TRUE(screen->profileIsActived());
    EXPECT_EQ(screen->detailView(), profileView);
    EXPECT_EQ(announced.screen, 1) << "the new screen is announced";
    EXPECT_EQ(announced.profileRow, 1);
    EXPECT_EQ(announced.view, 0) << "the same view: not announced";
    EXPECT_EQ(announced.devicesRow, 0);
    EXPECT_EQ(opened->storedUsername().toStdString(), TestSupport::kRider);

    opened->signOut();
    EXPECT_TRUE(fixture.runUntil([&] { return signedOut == 1; })) << "the profile's sign-out signs the program out";

    screen->openNavigationRow(1);
    EXPECT_TRUE(screen->deviceListIsActived());
    EXPECT_FALSE(screen->profileIsActived());
    EXPECT_EQ(announced.screen, 2);
    EXPECT_EQ(announced.view, 1) << "the profile's view is gone";
    EXPECT_EQ(announced.profileRow, 2);
    EXPECT_EQ(announced.devicesRow, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SettingsContainerTest, TheProfileHeaderIsOverTheColumnOnlyForARiderWithAnAvatar)
{
    struct Case {
        const char* name;
        std::optional<std::string> avatar;
    };
    for (const auto& c : {Case{"no avatar address", std::nullopt},
                          Case{"an avatar address", "http://127.0.0.1:1/media/riders/a/avatar.png"}}) {
        SCOPED_TRACE(c.name);
        container->user()->setAvatarURL(c.avatar);
        const auto screen = settings();
        if (!c.avatar) {
            EXPECT_EQ(screen->headerScreen(), nullptr);
            EXPECT_TRUE(screen->headerView().isEmpty());
            continue;
        }
        EXPECT_EQ(qobject_cast<VexloProfile::ProfileScreenModel*>(screen->headerScreen()), nullptr)
            << "no profile screen behind the header";
        const auto* header = qobject_cast<VexloProfile::ProfileHeaderModel*>(screen->headerScreen());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(screen->headerView(), QUrl(QStringLiteral("qrc:/VexloProfile/qml/ProfileHeaderView.qml")));
        EXPECT_EQ(header->username().toStdString(), TestSupport::kRider);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Each feature's container is the rider's container's one instance until the reset, which drops
/// them all: a later request gets none, not a container over a session that has ended.
TEST_F(SettingsContainerTest, FeatureContainersAreKeptUntilTheResetAndNoneAfter)
{
    struct Row {
        const char* name;
        std::function<std::shared_ptr<void>(AppContainer&)> get;
    };
    const Row rows[] = {
        {"catalogue", [](AppContainer& c) { return std::shared_ptr<void>(c.getCatalogueContainer()); }},
        {"dashboard", [](AppContainer& c) { return std::shared_ptr<void>(c.getDashboardContainer()); }},
        {"history screen", [](AppContainer& c) { return std::shared_ptr<void>(c.getHistoryScreenContainer()); }},
        {"profile", [](AppContainer& c) { return std::shared_ptr<void>(c.getProfileContainer()); }},
        {"settings", [](AppContainer& c) { return std::shared_ptr<void>(c.getSettingsContainer()); }},
        {"connections", [](AppContainer& c) { return std::shared_ptr<void>(c.getConnectionsContainer()); }},
        {"devices screen", [](AppContainer& c) { return std::shared_ptr<void>(c.getDevicesScreenContainer()); }},
        {"workout's factory", [](AppContainer& c) { return std::shared_ptr<void>(c.getInGameContainerFactory()); }},
        {"workout's screens", [](AppContainer& c) { return std::shared_ptr<void>(c.getInGameScreenContainer()); }},
    };
    std::vector<std::shared_ptr<void>> kept;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kept.push_back(row.get(*container));
        ASSERT_NE(kept.back(), nullptr);
        EXPECT_EQ(row.get(*container), kept.back()) << "one instance for the session";
    }
    container->resetContainers();
    // One feature's container may hold another's (the workout's screens hold its factory): each
    // goes once none of them is held here.
    const std::vector<std::weak_ptr<void>> watched(kept.begin(), kept.end());
    kept.clear();
    for (std::size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].get(*container), nullptr);
        EXPECT_TRUE(watched[i].expired()) << "the rider's container let it go";
    }
}

/// The settings screen asks the profile's and the devices' containers for its column's screens
/// when it shows them; shown past the session's reset, it shows none rather than reaching
/// containers that have gone.
TEST_F(SettingsContainerTest, TheColumnShownPastTheResetShowsNoScreen)
{
    const auto screen = settings();
    ASSERT_NE(screen->detailScreen(), nullptr);
    container->resetContainers();
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        screen->openNavigationRow(row);
        EXPECT_EQ(screen->detailScreen(), nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace VexloContainers::testing
