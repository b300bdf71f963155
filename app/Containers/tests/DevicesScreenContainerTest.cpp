/*
 * Checks that the devices container builds its list screen with the two presentation flags it is
 * given, for a sidebar row and for a sheet, each with a readiness button. The test keeps hold of
 * that container across the session's reset, after which it makes no screen and the session hands
 * out no container.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/DevicesScreenContainer.h"
#include "ListDevicesScreenModel.h"
#include "support/ContextFixture.h"

namespace VexloContainers {
namespace {

TEST(DevicesScreenContainerTest, TheRowAndTheSheetShowTheReadinessLightUntilTheSessionEnds)
{
    testing::ContextFixture fixture;
    fixture.signIn();
    auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test"));
    ASSERT_NE(container, nullptr);
    struct Case {
        const char* name;
        bool isModal;
        bool showClose;
    };
    // Fetched once and held, because after the reset the session returns null and this object
    // could no longer be reached.
    const auto devices = container->getDevicesScreenContainer();
    ASSERT_NE(devices, nullptr);
    for (const auto& c : {Case{"sidebar row", false, false}, Case{"sheet", true, true}}) {
        SCOPED_TRACE(c.name);
        auto screen = devices->getListDevicesScreen(c.isModal, c.showClose);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->isModal(), c.isModal);
        EXPECT_EQ(screen->showClose(), c.showClose);
        EXPECT_NE(screen->readinessButton(), nullptr);
        fixture.run();
    }
    container->resetContainers();
    EXPECT_EQ(devices->getListDevicesScreen(false, false), nullptr) << "held past the reset, it makes nothing";
    EXPECT_EQ(container->getDevicesScreenContainer(), nullptr) << "the reset dropped it";
}

} // namespace
} // namespace VexloContainers
