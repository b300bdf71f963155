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
    for (const auto& c : {Case{"sidebar row", false, false}, Case{"sheet", true, true}}) {
        SCOPED_TRACE(c.name);
        auto screen = DevicesScreenContainer::getListDevicesScreen(*container, c.isModal, c.showClose);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->isModal(), c.isModal);
        EXPECT_EQ(screen->showClose(), c.showClose);
        EXPECT_NE(screen->readinessButton(), nullptr);
        fixture.run();
    }
    container->resetContainers();
    EXPECT_EQ(DevicesScreenContainer::getListDevicesScreen(*container, false, false), nullptr);
}

} // namespace
} // namespace VexloContainers
