#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrl>

#include "ConfigurationScreenModel.h"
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
        return SettingsContainer(*container)
            .getConfigurationScreen([](std::string_view key) { return std::string(key); }, "0.1.0 (1)", {},
                                    [this] { ++signedOut; });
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

} // namespace
} // namespace VexloContainers::testing
