#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "Containers/AppContainer.h"
#include "Containers/MediaItemContainer.h"
#include "Containers/MediaItemUseCasesContainer.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaItemService.h"
#include "Domain/Pagination.h"
#include "Domain/PaginationService.h"
#include "TestSupport/LocalService.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/GetRandomClass.h"
#include "UseCases/GetWeekMediaItem.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "support/SignedInContext.h"

namespace VexloContainers {
namespace {

using MediaItemContainerTest = testing::SignedInContext;

TEST_F(MediaItemContainerTest, KeptWhileItsClassServicesAreMadeAfresh)
{
    const auto media = container->getMediaItemContainer();
    EXPECT_EQ(container->getMediaItemContainer(), media);

    // Two class services never share a provider: a filter or a page of one cannot reach the other.
    const auto first = media->getMediaItemService();
    const auto second = media->getMediaItemService();
    ASSERT_NE(first->dependencies.apiRepository, nullptr);
    ASSERT_NE(first->dependencies.storeRepository, nullptr);
    EXPECT_NE(first->dependencies.apiRepository, second->dependencies.apiRepository);
    EXPECT_NE(first->dependencies.storeRepository, second->dependencies.storeRepository);
    EXPECT_EQ(first->dependencies.context, container->getMainObjectContext());
    EXPECT_EQ(first->dependencies.backgroundContext, container->backgroundContext());
}

TEST_F(MediaItemContainerTest, TheResetReleasesTheMediaItemContainer)
{
    std::weak_ptr<MediaItemContainer> kept = container->getMediaItemContainer();
    ASSERT_FALSE(kept.expired());
    container->resetContainers();
    EXPECT_TRUE(kept.expired());
}

TEST_F(MediaItemContainerTest, TheTokenBoundUseCasesNeedBothTokens)
{
    struct Case {
        const char* name;
        bool access;
        bool refresh;
        bool tokenBound;
    };
    const std::vector<Case> cases{
        {"both tokens", true, true, true},
        {"an access token without a refresh token", true, false, false},
        {"a refresh token without an access token", false, true, false},
        {"no token", false, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        fixture.signIn(row.access ? std::optional(accessToken) : std::nullopt,
                       row.refresh ? std::optional(refreshToken) : std::nullopt);
        const auto useCases = container->getMediaItemContainer()->getMediaItemUseCasesContainer(*container);
        EXPECT_EQ(useCases->getGetWeekMediaItemUseCase() != nullptr, row.tokenBound);
        EXPECT_EQ(useCases->getGetRandomClassUseCase() != nullptr, row.tokenBound);
        // The class document needs no token of its own: it follows the class's address.
        EXPECT_NE(useCases->getGetDetailMediaItemUseCase(), nullptr);
    }
}

TEST_F(MediaItemContainerTest, TheInstructorsDownloadFillsTheStoreAfterItsServiceIsGone)
{
    const auto main = container->getMainObjectContext();
    ASSERT_TRUE(main->fetch(VexloContainer::FetchRequest<VexloContainer::Instructor>{}).value().empty());
    // The context keeps the download, not the service that started it.
    fixture.context->fetchAllInstructors(*container->getInstructorService());
    EXPECT_TRUE(fixture.runUntil(
        [&] { return !main->fetch(VexloContainer::FetchRequest<VexloContainer::Instructor>{}).value().empty(); }));
}

TEST_F(MediaItemContainerTest, SignedOutTheInstructorsAreNotAskedFor)
{
    fixture.signIn(std::nullopt, std::nullopt);
    service().clearRecorded();
    fixture.context->fetchAllInstructors(*container->getInstructorService());
    fixture.run();
    EXPECT_TRUE(service().recorded().empty());
}

TEST_F(MediaItemContainerTest, TheClassDetailRefreshesItsClassThroughTheSession)
{
    const auto picked = storeFirstPage();
    ASSERT_NE(picked, nullptr);
    const auto model = container->getMediaItemContainer()->getDetailMediaItemViewModel({picked, {}}, *container);
    EXPECT_EQ(model->mediaItem(), picked);
    model->start();
    fixture.scheduler.advance(std::chrono::milliseconds(500));
    // The outcome reaches the session's state registry, the document's details the stored class.
    EXPECT_TRUE(fixture.runUntil([&] {
        const auto state = container->managerStates().state(VexloUseCases::RegisterReferences::detailMediaItem);
        return state && state->kind == VexloUseCases::VexloDezedozStates::Kind::loadedModel;
    }));
    EXPECT_TRUE(picked->videoUrl().has_value());
}

} // namespace
} // namespace VexloContainers
