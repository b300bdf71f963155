/*
 * Exercises the life cycle of an in-game workout container through the app container that owns its
 * factory. Each test signs a rider in, obtains the app container, and asks its factory for a
 * workout built from a generated class. The first test is one ordered scenario, where each step
 * relies on the state left by the step before. The second changes the sign-in while a workout
 * exists.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Containers/InGameContainerFactory.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "support/ContextFixture.h"
#include "support/RideableClass.h"

namespace VexloContainers {
namespace {

using testing::ContextFixture;

class InGameContainerFactoryTest : public ::testing::Test {
protected:
    VexloComponents::MediaItemAndAnalytics classWith(int blocks, std::uint8_t seed)
    {
        return testing::rideableClass(fixture.context->mainObjectContext(), blocks, seed);
    }

    /// The signed-in rider's container.
    std::shared_ptr<AppContainer> signedInApp()
    {
        fixture.signIn();
        auto app = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
        // ASSERT macros need a function returning void, so this only records the failure; callers
        // must assert on the returned pointer before dereferencing it.
        EXPECT_NE(app, nullptr);
        return app;
    }

    ContextFixture fixture;
    // Must stay declared after fixture: members initialise in declaration order, and this one
    // takes the address of fixture.scheduler.
    VexloWorkout::InGamePlatform platform{&fixture.scheduler, VexloPlayer::FakeMediaPlatform::make(), {}, nullptr};
};

TEST_F(InGameContainerFactoryTest, OneWorkoutAtATimeUntilItIsRemovedAndAClassWithoutBlocksIsRefused)
{
    const auto app = signedInApp();
    ASSERT_NE(app, nullptr);

    // The refusal has to be tested while nothing runs, because a running workout would be returned
    // instead of an error.
    const auto empty = app->getInGameContainerFactory()->createInGameContainer(classWith(0, 7), platform);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message, "This class has no training blocks and cannot be ridden");
    EXPECT_EQ(app->inGameContainer(), nullptr) << "nothing is kept for a refused class";

    const auto first = app->getInGameContainerFactory()->createInGameContainer(classWith(2, 8), platform);
    ASSERT_TRUE(first.has_value()) << first.error().message;
    EXPECT_EQ((*first)->user(), app->user());
    EXPECT_EQ((*first)->deviceManager(), app->deviceManager());
    EXPECT_EQ((*first)->weekMinutesService(), app->weekMinutesService());
    EXPECT_NE((*first)->makeUploadActivityUseCase(), nullptr) << "signed in: the ride can be uploaded";
    EXPECT_NE((*first)->makeDeleteLocalActivityUseCase(), nullptr);

    const auto again = app->getInGameContainerFactory()->createInGameContainer(classWith(3, 9), platform);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *first) << "a running workout is returned whatever class is asked for";

    // Fetched before removal so that the null result afterwards is shown to come from stopping,
    // not from a player that never existed.
    const auto player = (*first)->getPlayerController();
    ASSERT_NE(player, nullptr);
    app->removeInGameContainer();
    EXPECT_EQ(app->inGameContainer(), nullptr);
    EXPECT_TRUE((*first)->isStopped());
    EXPECT_EQ((*first)->getPlayerController(), nullptr);
    app->removeInGameContainer(); // nothing runs: nothing happens

    const auto next = app->getInGameContainerFactory()->createInGameContainer(classWith(1, 10), platform);
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(*next, *first);
    // Taken before the reset, because the app's getter returns null afterwards.
    const auto factory = app->getInGameContainerFactory();
    app->resetContainers();
    EXPECT_TRUE((*next)->isStopped()) << "a session reset stops the workout";
    EXPECT_EQ(factory->inGameContainer(), nullptr);
    EXPECT_EQ(app->getInGameContainerFactory(), nullptr) << "the reset dropped the factory";
}

TEST_F(InGameContainerFactoryTest, SignedOutTheWorkoutCannotUploadAndTheRideStaysLocal)
{
    const auto app = signedInApp();
    ASSERT_NE(app, nullptr);
    const auto workout = app->getInGameContainerFactory()->createInGameContainer(classWith(1, 11), platform);
    ASSERT_TRUE(workout.has_value());
    // Runs after the workout was created, so the null below shows that upload availability follows
    // the current sign-in, not the one at creation.
    fixture.signIn("access", std::nullopt);
    EXPECT_EQ((*workout)->makeUploadActivityUseCase(), nullptr);
    app->removeInGameContainer();
}

} // namespace
} // namespace VexloContainers
