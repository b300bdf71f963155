#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Containers/UseCaseLayer.h"
#include "VexloContainer/Activity.h"
#include "support/ContextFixture.h"

namespace VexloContainers {
namespace {

using testing::ContextFixture;

/// The program's use-case layer over the tests' application context.
struct RealLayer {
    static ContextFixture::Options options()
    {
        ContextFixture::Options options;
        options.useCases = std::make_shared<UseCaseLayer>();
        return options;
    }
    ContextFixture fixture{options()};
    AppContext& context = *fixture.context;

    std::shared_ptr<VexloContainer::Activity> activity(const std::shared_ptr<VexloContainer::User>& rider,
                                                       std::optional<std::string> url, int minute)
    {
        auto made = VexloContainer::Activity::create(context.mainObjectContext());
        made->setUserUUID(rider->uuid());
        made->setStartTime1970(VexloContainer::Date(std::chrono::minutes(minute)));
        made->setActivityUrl(std::move(url));
        EXPECT_TRUE(context.mainObjectContext()->save().has_value());
        return made;
    }
    std::size_t stored(const VexloContainer::FetchRequest<VexloContainer::Activity>& request)
    {
        return context.mainObjectContext()->count(request).value();
    }
};

TEST(UseCaseLayerTest, ASignedInRidersContainerIsBuiltOverTheRealUseCases)
{
    RealLayer layer;
    layer.fixture.signIn();
    const auto rider = layer.fixture.rider("ana@vexlo.test");
    const auto container = layer.context.createAppContainerIfNeeded(rider);
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container->getActivityService(), nullptr);
    const auto useCases = container->getUseCasesContainer();
    EXPECT_NE(useCases->getActivityUseCasesContainer(), nullptr);
    EXPECT_NE(useCases->getUserUseCasesContainer(), nullptr);
    EXPECT_NE(useCases->getUserUseCasesContainer()->getLogoutUseCase(), nullptr);

    // The removal step takes the rider's uploaded activities out of the store and keeps the
    // ones that still wait for their upload.
    layer.activity(rider, "https://127.0.0.1/activities/1", 1);
    layer.activity(rider, std::nullopt, 2);
    const auto removal = useCases->getRemoveActivitiesUpdatedUseCase();
    ASSERT_NE(removal, nullptr);
    bool finished = false;
    std::optional<StartUpError> failure;
    auto subscription = removal->execute().sink(
        [&](const Reactive::Completion<StartUpError>& end) {
            finished = end.isFinished();
            if (end.isFailure()) {
                failure = end.error();
            }
        },
        [](const Reactive::Void&) {});
    EXPECT_TRUE(layer.fixture.runUntil([&] { return finished || failure; }));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(layer.stored(VexloContainer::Activity::activitiesUploaded(rider->uuid())), 0U);
    EXPECT_EQ(layer.stored(VexloContainer::Activity::activitiesNotUploaded(rider->uuid())), 1U);
}

TEST(UseCaseLayerTest, WithoutTokensOrUserNameNoActivityUseCasesAreBuilt)
{
    RealLayer layer;
    layer.fixture.signIn(std::nullopt, "refresh");
    EXPECT_EQ(layer.context.createAppContainerIfNeeded(layer.fixture.rider("ana@vexlo.test")), nullptr);

    layer.fixture.signIn();
    const auto nameless = AppContainer::create(layer.fixture.rider(std::nullopt, 2), layer.context);
    EXPECT_EQ(nameless, nullptr) << "a rider without a user name has no history to work on";
}

} // namespace
} // namespace VexloContainers
