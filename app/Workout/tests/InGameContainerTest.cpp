/*
 * Assembles ride containers from a file-backed store, a fake media platform and a fake device
 * binding, then checks what the container refuses, keeps, shares and releases. environment()
 * gathers the parts, make() turns them into a container, and connect() reports a device as if the
 * device library had called. Work on the main queue runs when a test calls store.runMainLoop(), so
 * a step that posts there needs that call before its effect is checked. Store objects of the
 * background context are read on that context's queue through waitOnQueue.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport/WaitOnQueue.h"
#include "UseCases/CreateLocalActivityUseCase.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/InGameContainer.h"
#include "support/ClassFixture.h"
#include "support/FakeBinding.h"
#include "support/HeldContext.h"

namespace VexloWorkout {
namespace {

using VexloContainer::testing::StoreFixture;
using VexloContainer::testing::StoreKind;

// The device library's codes.
constexpr int kConnected = 2;
constexpr int kTrainerCategory = 1;
constexpr int kPowerMeterCategory = 2;
constexpr int kHeartRateCategory = 16;

// Takes the place of the platform's display sleep control, so a test ride leaves the machine's own
// sleep behaviour alone.
class NoInhibitor final : public DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override {}
    void uninhibit() override {}
};

class InGameContainerTest : public testing::Test {
protected:
    // The media platform and the inhibitor are new for each call, while the store, the device
    // manager and the background context are the fixture's own and so shared by the containers of
    // one test. The manager states and the API provider keep their defaults, as no test here
    // uploads.
    InGameEnvironment environment(const TestDoubles::ClassFixture& fixture)
    {
        InGameEnvironment env;
        env.platform = {&store.scheduler, VexloPlayer::FakeMediaPlatform::make(), {}, std::make_shared<NoInhibitor>()};
        env.mediaItem = fixture.mediaItem;
        env.user = fixture.user;
        env.deviceManager = manager;
        env.backgroundContext = background;
        return env;
    }
    // A refusal is recorded as a failure with the container's own message and comes back as null;
    // EXPECT does not end the test, so callers that must not dereference null assert on the
    // result.
    std::shared_ptr<InGameContainer> make(const TestDoubles::ClassFixture& fixture)
    {
        auto made = InGameContainer::make(environment(fixture));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        return made ? *made : nullptr;
    }
    void connect(int handle, const std::string& name, int category)
    {
        // The identifier is built from the name, so handle 0x11, named "dev17" by the table test,
        // gets "dev17-id". Different names therefore keep devices apart.
        binding->delegate()->deviceCallback(kConnected, handle, name, name + "-id", category);
        store.runMainLoop();
    }

    // Members are built in this order and destroyed in reverse: the store comes first because the
    // background context, the device manager and the class are all made from it and must go before
    // it does.
    StoreFixture store{StoreKind::file};
    std::shared_ptr<VexloContainer::ObjectContext> background = store.container->newBackgroundContext();
    std::shared_ptr<VexloConnDevice::testing::FakeBinding> binding =
        std::make_shared<VexloConnDevice::testing::FakeBinding>();
    // Shares the store's scheduler, so one runMainLoop() moves both the device callbacks and the
    // store's main-queue work.
    std::shared_ptr<VexloConnDevice::DeviceManager> manager =
        VexloConnDevice::DeviceManager::create(binding, store.scheduler, [](std::string_view) {});
    // Two one-minute blocks with inclusive ends, 0 to 59 and 60 to 119, in a class of 120,000 ms.
    TestDoubles::ClassFixture ride{store, {{0, 59, 50, 60}, {60, 119, 70, 80}}, 120'000};
};

// Refusal comes back as an error value, not as a null container. The message for a class without
// blocks is compared word for word, so rewording it means changing this test too.
TEST_F(InGameContainerTest, AClassWithoutTrainingBlocksOrWithoutItsPartsIsRefusedWithAClearError)
{
    TestDoubles::ClassFixture empty(store, {}, 60'000, 60);
    const auto refused = InGameContainer::make(environment(empty));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "This class has no training blocks and cannot be ridden");

    // Without a background context the container is refused as well; here the failure alone is
    // checked, not its text.
    auto noStore = environment(ride);
    noStore.backgroundContext = nullptr;
    EXPECT_FALSE(InGameContainer::make(std::move(noStore)).has_value());
}

TEST_F(InGameContainerTest, KeptObjectsAreBuiltOnceAndTheOthersAfreshOnEveryCall)
{
    auto container = make(ride);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->makePowerDataField(), container->makePowerDataField());
    EXPECT_EQ(container->makeCadenceDataField(), container->makeCadenceDataField());
    EXPECT_EQ(container->makeHeartRateDataField(), container->makeHeartRateDataField());
    EXPECT_EQ(container->getPlayerController(), container->getPlayerController());
    EXPECT_EQ(container->makeActivityInGameController(), container->makeActivityInGameController());
    EXPECT_EQ(container->getViewModel(), container->getViewModel());
    // Both results live until the end of the comparison, so the second object cannot reuse the
    // first one's address and pass for the same one.
    EXPECT_NE(container->makeInfoBlockController(), container->makeInfoBlockController());
    EXPECT_NE(container->makeInGameDeviceController(), container->makeInGameDeviceController());
    EXPECT_NE(container->makeCaloriesController(), container->makeCaloriesController());
    EXPECT_NE(container->makeComplianceController(), container->makeComplianceController());
    EXPECT_NE(container->makeCreateLocalActivityUseCase(), container->makeCreateLocalActivityUseCase());
    // The compliance controllers share the kept fields.
    EXPECT_EQ(container->makeComplianceController()->powerDataField(), container->makePowerDataField());
    // Stopped before it is dropped, and the loop is run once more so that work already posted
    // finishes while the fixture still stands.
    container->stop();
    store.runMainLoop();
}

TEST_F(InGameContainerTest, SettingUpTheRideNeverWaitsOnTheStoreQueueAndTheActivityHasItsClassAndRider)
{
    auto container = make(ride);
    ASSERT_NE(container, nullptr);
    std::shared_ptr<VexloUseCases::CreateLocalActivityUseCase> useCase;
    {
        // A page of the catalogue being saved holds the background queue.
        VexloContainer::testing::HeldContext held(*background);
        // Made while the queue is held: a call that waited on that queue could not return before
        // the hold ended, which the check on outlived() would show.
        useCase = container->makeCreateLocalActivityUseCase();
        EXPECT_FALSE(held.outlived());
    }
    ASSERT_NE(useCase, nullptr);
    // Both identifiers are copied here, before the hop, so the block on the background queue
    // compares plain values and leaves the fixture's own objects alone.
    const auto classUuid = ride.mediaItem->uuid();
    const auto riderUuid = ride.user->uuid();
    const auto activity = TestSupport::waitOnQueue(*background, [&] { return useCase->execute(background); });
    ASSERT_NE(activity, nullptr);
    TestSupport::waitOnQueue(*background, [&] {
        EXPECT_EQ(activity->classUUID(), classUuid);
        EXPECT_EQ(activity->userUUID(), riderUuid);
        // ASSERT_NE returns from this lambda only: with no media item the next line is skipped,
        // but the test still goes on to stop the container.
        ASSERT_NE(activity->mediaItem(), nullptr);
        EXPECT_EQ(activity->mediaItem()->uuid(), classUuid);
    });
    container->stop();
    store.runMainLoop();
}

// One set of connected devices and the training kind the container must settle on for it.
struct TrainingKindRow {
    const char* label;
    std::vector<std::pair<int, int>> connected; // handle, category
    bool isPowerTraining;
};

// Heart rate is chosen when a strap is the sole device; with nothing connected the ride counts as
// power training.
TEST_F(InGameContainerTest, ThePowerOrHeartRateDecisionFollowsTheDevicesAtTheFirstAskAndHolds)
{
    const std::vector<TrainingKindRow> rows{
        {"power meter and strap", {{0x11, kPowerMeterCategory}, {0x22, kHeartRateCategory}}, true},
        {"strap alone", {{0x22, kHeartRateCategory}}, false},
        {"nothing", {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Clears the previous row's devices, including its late meter; left connected, that meter
        // would turn "strap alone" into a power ride.
        manager->removeDevices();
        store.runMainLoop();
        for (const auto& [handle, category] : row.connected) {
            connect(handle, "dev" + std::to_string(handle), category);
        }
        // A new container for each row, because the decision holds for as long as the container
        // does.
        auto container = make(ride);
        EXPECT_EQ(container->isPowerTraining(), row.isPowerTraining);
        EXPECT_EQ(container->makeCaloriesController()->isPowerTraining(), row.isPowerTraining);
        // A power meter that connects later changes nothing.
        connect(0x33, "late meter", kPowerMeterCategory);
        // The strap row is the one that proves this: it expects false with a power meter now
        // connected, while the other rows expect true either way.
        EXPECT_EQ(container->isPowerTraining(), row.isPowerTraining);
        EXPECT_EQ(container->makeComplianceController()->isPowerTraining(), row.isPowerTraining);
    }
}

TEST_F(InGameContainerTest, TheRidersProfileReachesTheControllersAsTheirInputsAsk)
{
    struct Row {
        std::int64_t stored;
        CaloriesController::Gender gender;
    };
    // Only 1 maps to female; the other values tried, 2 and -1 among them, fall back to male.
    for (const auto& row : {Row{0, CaloriesController::Gender::male}, Row{1, CaloriesController::Gender::female},
                            Row{2, CaloriesController::Gender::male}, Row{-1, CaloriesController::Gender::male}}) {
        EXPECT_EQ(InGameContainer::genderOf(row.stored), row.gender) << row.stored;
    }
    // Cut down, not rounded: 72,999 gives 72, where rounding would give 73.
    EXPECT_EQ(InGameContainer::wholeKilograms(72'999), 72.0f);
    EXPECT_EQ(InGameContainer::wholeKilograms(70'000), 70.0f);

    auto container = make(ride);
    EXPECT_EQ(container->makePowerDataField()->userFTP(), 200.0f);
    // The fixture's 120,000 ms come out as 120 whole seconds.
    EXPECT_EQ(container->classDurationSeconds(), 120);
}

TEST_F(InGameContainerTest, TheDataFieldsStartFromTheFirstStoredBlockEvenWhenAnotherStartsEarlier)
{
    TestDoubles::ClassFixture shuffled(store, {{60, 119, 70, 80}, {0, 59, 50, 60}}, 120'000, 80);
    auto container = make(shuffled);
    // Blocks keep their stored order and are not sorted by start, so the front one here starts at
    // 60 s.
    EXPECT_EQ(container->blocks().front().startSeconds(), 60.0f);
    // The goal is the middle of the first stored block's range, (70 + 80) / 2 = 75; the block that
    // starts at 0 would give 55.
    EXPECT_FLOAT_EQ(container->makePowerDataField()->goal.get(), 75.0f);
}

TEST_F(InGameContainerTest, StopReleasesTheWorkoutsObjectsAndTheContainerGoesOnceDropped)
{
    auto container = make(ride);
    // Weak pointers, so the test itself does not keep alive the objects whose release it checks.
    const std::weak_ptr<InGameViewModel> viewModel = container->getViewModel();
    const std::weak_ptr<PlayerController> player = container->getPlayerController();
    const std::weak_ptr<PowerDataField> power = container->makePowerDataField();
    ASSERT_FALSE(viewModel.expired());
    store.runMainLoop();

    container->stop();
    store.runMainLoop();
    // The empty block returns once the background queue has reached it, so work queued there
    // earlier has let go of its objects; the loop then runs again for anything it posted back to
    // the main queue.
    TestSupport::waitOnQueue(*background, [] {});
    store.runMainLoop();
    EXPECT_TRUE(viewModel.expired());
    EXPECT_TRUE(player.expired());
    EXPECT_TRUE(power.expired());
    // After stop the getters return null instead of building the objects again.
    EXPECT_EQ(container->getPlayerController(), nullptr) << "the video stays released";
    EXPECT_EQ(container->getViewModel(), nullptr);

    const std::weak_ptr<InGameContainer> weak = container;
    container.reset();
    // Nothing the container made still owns it, so dropping the last outside reference destroys
    // it.
    EXPECT_TRUE(weak.expired());
}

// Equality leaves the analytics out, and the hash must do the same: equal containers with
// different hashes would break unordered lookups.
TEST_F(InGameContainerTest, ContainersOfTheSameClassAreEqualAndHashAlikeWhateverTheirAnalytics)
{
    auto first = environment(ride);
    first.analytics = {{"CONTEXT", VexloAnalytics::AnalyticsValue(std::string("DASHBOARD"))}};
    auto second = environment(ride);
    second.analytics = {{"CONTEXT", VexloAnalytics::AnalyticsValue(std::string("HISTORY"))}};
    const auto a = *InGameContainer::make(std::move(first));
    const auto b = *InGameContainer::make(std::move(second));
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(std::hash<InGameContainer>{}(*a), std::hash<InGameContainer>{}(*b));

    TestDoubles::ClassFixture other(store, {{0, 59, 50, 60}}, 60'000, 90);
    // Another class makes the containers unequal. Their hashes are not compared, since unequal
    // objects may share one.
    EXPECT_FALSE(*a == *make(other));
}

} // namespace
} // namespace VexloWorkout
