/*
 * Checks that the program's own destination factories turn a requested screen into a view and a
 * model. Each test signs a rider in through the fixture, builds the coordinator over the container
 * the context then holds, and asks it for a destination. The filters test reads its filter service
 * from that same container, so a change made through the screen can be seen in the service.
 */
#include <optional>

#include <gtest/gtest.h>

#include <QFile>

#include "AppCoordinator.h"
#include "Catalogue/FilterLevelService.h"
#include "Catalogue/FiltersService.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/ListOfClassContainer.h"
#include "Destinations.h"
#include "FiltersScreenModel.h"
#include "PARQScreenModel.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::testing::ContextFixture;

/// The program's coordinator over a signed-in rider's container.
AppCoordinator programCoordinator(ContextFixture& fixture)
{
    fixture.signIn();
    return {fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test")),
            destinationFactories(std::nullopt, fixture.scheduler)};
}

TEST(DestinationsTest, TheFiltersDestinationEditsTheFilterSetItCarries)
{
    ContextFixture fixture;
    const auto coordinator = programCoordinator(fixture);
    const auto filters = fixture.context->appContainer.get()->getListOfClassContainer()->filtersService();
    auto shown = coordinator.destinationView(VexloScreens::Filters{filters});
    ASSERT_TRUE(shown.has_value());
    // The view's URL is expected to begin with "qrc:/"; dropping its first 3 characters leaves the
    // ":/" path under which QFile finds a Qt resource.
    EXPECT_TRUE(QFile::exists(shown->view.toString().mid(3))) << "its view is the program's";
    auto* screen = qobject_cast<VexloCatalogue::FiltersScreenModel*>(shown->screen.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->service(), filters);
    EXPECT_NE(screen->pictures(), nullptr);

    // Its chips are the carried set's: a click there is the catalogue's filter.
    screen->levels()->toggle(2);
    // Index 2 in the level list stands for the hard level, and the toggle made through the screen
    // shows up both in the service and in the row's own selected role.
    EXPECT_TRUE(filters->filterLevelService().isChosen(VexloCatalogue::LevelFilter::hard));
    EXPECT_TRUE(
        screen->levels()->data(screen->levels()->index(2), VexloCatalogue::FilterOptionsModel::SelectedRole).toBool());
    filters->reset();

    // No filter set: no screen, the sheet's Close alone.
    EXPECT_FALSE(coordinator.destinationView(VexloScreens::Filters{}).has_value());
}

TEST(DestinationsTest, TheQuestionnaireDestinationShowsItsCloseVideoAndSignOut)
{
    ContextFixture fixture;
    const auto coordinator = programCoordinator(fixture);
    auto shown = coordinator.destinationView(VexloScreens::Parq{});
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(QFile::exists(shown->view.toString().mid(3)));
    auto* questionnaire = qobject_cast<VexloQuestionnaire::PARQScreenModel*>(shown->screen.get());
    ASSERT_NE(questionnaire, nullptr);
    EXPECT_TRUE(questionnaire->showLogout());
    EXPECT_TRUE(questionnaire->showClose());
    EXPECT_TRUE(questionnaire->showVideo());
}

} // namespace
} // namespace VexloShell
