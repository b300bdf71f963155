// A whole 20-minute ride on virtual time, headless: the simulated FTMS trainer and heart-rate
// strap through the real device library and DeviceManager, the fake video player, an on-disk
// store and the local service. The ride's figures are checked against what the test works out
// itself from the stored samples; then the faults a ride must survive.

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/TrainingStressScore.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/ManagerStates.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/Sample.h"
#include "VexloDezedozApi/ActivityApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/FinishInGameUseCase.h"
#include "Workout/InGameContainer.h"
#include "Workout/InfoBlockFigures.h"
#include "Workout/PowerConversions.h"
#include "support/ClassFixture.h"
#include "support/SimulatedDevices.h"
#include "support/StoreFixture.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;
using VexloContainer::Activity;
using VexloContainer::testing::StoreFixture;
using VexloContainer::testing::StoreKind;
using VexloUseCases::RegisterReferences;
using Kind = VexloUseCases::VexloDezedozStates::Kind;

constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
constexpr float kFtp = 200.0f;
/// Four five-minute blocks: 110, 150, 190 and 130 W at an FTP of 200 W.
const std::vector<TestDoubles::BlockSpec> kBlocks{
    {0, 299, 50, 60}, {300, 599, 70, 80}, {600, 899, 90, 100}, {900, 1199, 60, 70}};
constexpr std::int64_t kClassSeconds = 1200;

class NoInhibitor final : public DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override {}
    void uninhibit() override {}
};

/// What the ride left in the store, read from the committed file by a fresh context.
struct StoredRide {
    std::int64_t intensityPoints = 0;
    double calories = 0;
    float intensityFactor = 0;
    std::optional<std::string> activityUrl;
    std::optional<VexloContainer::Uuid> activityUuid;
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> powers;
};

StoredRide readRide(VexloContainer::ManagerContainer& store, const VexloContainer::Uuid& rider)
{
    auto reader = store.newBackgroundContext();
    return TestSupport::waitOnQueue(*reader, [&] {
        StoredRide ride;
        const auto activities = reader->fetch(Activity::defaultFetchRequest(rider)).value();
        if (activities.empty()) {
            return ride;
        }
        const auto& activity = activities.front();
        ride.intensityPoints = activity->intensityPoints();
        ride.calories = activity->calories();
        ride.intensityFactor = activity->intensityFactor();
        ride.activityUrl = activity->activityUrl();
        ride.activityUuid = activity->activityUuid();
        for (const auto& sample : activity->samples()) {
            ride.times.push_back(sample->timeMiliseconds());
            ride.powers.push_back(sample->power());
        }
        return ride;
    });
}

/// The stored samples as plain records (time and power), for the analytics' figures.
std::vector<std::shared_ptr<VexloContainer::Sample>> samplesOf(const StoredRide& ride)
{
    std::vector<std::shared_ptr<VexloContainer::Sample>> samples;
    for (std::size_t i = 0; i < ride.times.size(); ++i) {
        auto sample = VexloContainer::Sample::create();
        sample->setTimeMiliseconds(ride.times[i]);
        sample->setPower(ride.powers[i]);
        samples.push_back(std::move(sample));
    }
    return samples;
}

/// The block of second `t`, as the class defines it (ends inclusive).
const TestDoubles::BlockSpec& blockAt(std::int64_t t)
{
    for (const auto& block : kBlocks) {
        if (static_cast<float>(t) >= block.start && static_cast<float>(t) <= block.end) {
            return block;
        }
    }
    return kBlocks.back();
}

InfoBlockValue valueOf(const TestDoubles::BlockSpec& spec)
{
    return InfoBlockValue(
        {.startSeconds = spec.start, .endSeconds = spec.end, .powerMin = spec.powerMin, .powerMax = spec.powerMax});
}

/// The 20-minute class ridden on virtual time.
class HeadlessRide : public testing::Test {
protected:
    void SetUp() override
    {
        service().clearFaults();
        m_token = service().accessToken(TestSupport::kRider, TestSupport::kRiderPassword);
        service().clearRecorded();
        ride.user->setUuid(riderUuid);
        ride.user->setFtp(kFtp);
        ASSERT_TRUE(store.main->save().has_value());
        ASSERT_TRUE(devices.pairTrainerAndStrap());
    }
    void TearDown() override
    {
        service().clearFaults();
        if (container) {
            container->stop();
        }
        viewModel.reset();
        container.reset();
        settle();
    }

    static TestSupport::LocalService& service() { return TestSupport::LocalService::shared(); }

    /// The workout as the application builds it when the rider starts the class.
    void startRide()
    {
        InGameEnvironment env;
        env.platform = {&store.scheduler, VexloPlayer::FakeMediaPlatform::make(), {}, std::make_shared<NoInhibitor>()};
        env.mediaItem = ride.mediaItem;
        env.user = ride.user;
        env.deviceManager = devices.manager;
        env.backgroundContext = background;
        env.managerStates = &states;
        env.activityApiProvider = [this]() -> std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> {
            return std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(*client, TestSupport::kRider, m_token,
                                                                              "refresh");
        };
        auto made = InGameContainer::make(std::move(env));
        ASSERT_TRUE(made.has_value());
        container = *made;
        viewModel = container->getViewModel();
        ASSERT_NE(viewModel, nullptr);
        viewModel->onAppear();
        viewModel->isPlaying = true;
    }
    /// Rides until the workout clock reads `second`.
    [[nodiscard]] bool rideTo(std::int64_t second)
    {
        return devices.advanceUntil([&] { return viewModel->currentTime() >= second; },
                                    std::chrono::seconds(second - viewModel->currentTime() + 5));
    }
    /// Moves time on until `done` holds: the store's queue and the HTTP client work on threads
    /// of their own, so this also waits on them in real time (bounded, never sleeping).
    [[nodiscard]] bool settleUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (!devices.advance(TestDoubles::SimulatedDevices::kStep)) {
                return false;
            }
            std::this_thread::yield();
        }
        return done();
    }
    void settle()
    {
        TestSupport::waitOnQueue(*background, [] {});
        store.scheduler.runUntilIdle();
    }
    /// The rider's answer to the end question: save.
    [[nodiscard]] bool saveRide()
    {
        std::optional<FinishInGameState> answer;
        auto alert =
            FinishInGameUseCase::execute(viewModel->currentTime(), [&](FinishInGameState state) { answer = state; });
        EXPECT_EQ(alert.kind, FinishInGameAlert::Kind::endInGame) << "from 300 s the question is save or continue";
        alert.firstAction();
        if (answer != FinishInGameState::closeAndSave) {
            alert.secondAction();
        }
        if (answer != FinishInGameState::closeAndSave) {
            return false;
        }
        viewModel->handleFinishState(*answer);
        return settleUntil([&] { return viewModel->activityResume.get() || viewModel->saveFailure.get(); }) &&
               !viewModel->saveFailure.get();
    }
    [[nodiscard]] std::optional<Kind> uploadState() const
    {
        const auto state = states.state(RegisterReferences::inGame);
        return state ? std::optional(state->kind) : std::nullopt;
    }
    [[nodiscard]] bool uploadEnded()
    {
        return settleUntil([&] { return uploadState() == Kind::uploaded || uploadState() == Kind::failure; });
    }
    /// The rider's activities on the service with this identifier.
    [[nodiscard]] std::size_t onService(const VexloContainer::Uuid& uuid) const
    {
        const auto page = service().getJson("/users/rider@vexlo.test/activities?page=1&pageSize=100", m_token);
        std::size_t count = 0;
        for (const auto& entry : page["activities"]) {
            for (const char* key : {"activityUuid", "uuid"}) {
                if (entry.contains(key) && entry[key].is_string() &&
                    Foundation::Uuid::parse(entry[key].get<std::string>()) == uuid) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    StoreFixture store{StoreKind::file};
    std::shared_ptr<VexloContainer::ObjectContext> background = store.container->newBackgroundContext();
    TestDoubles::SimulatedDevices devices{store.scheduler};
    TestDoubles::ClassFixture ride{store, kBlocks, kClassSeconds * 1000};
    VexloContainer::Uuid riderUuid = Foundation::Uuid::parse(kRiderUuid).value();
    VexloUseCases::ManagerStates states;
    std::shared_ptr<const VexloHttpFetcher::Client> client =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    std::shared_ptr<InGameContainer> container;
    std::shared_ptr<InGameViewModel> viewModel;

private:
    std::string m_token;
};

TEST_F(HeadlessRide, TwentyMinutesAreRecordedSteeredScoredSavedAndUploaded)
{
    startRide();
    ASSERT_TRUE(container->isPowerTraining());

    // Each block's ERG target reaches the trainer, which rides it.
    for (const auto& block : kBlocks) {
        ASSERT_TRUE(rideTo(static_cast<std::int64_t>(block.start) + 30));
        const double target = InfoBlockFigures::targetWatts(valueOf(block), kFtp);
        EXPECT_EQ(devices.trainerTargetPower(), std::optional(target)) << "block at " << block.start;
        EXPECT_NEAR(viewModel->power(), target, 15.0) << "the trainer follows the target";
        if (block.start == 600) {
            // The 10 s saves: what is on disk now lacks at most the last ten seconds.
            const auto saved = readRide(*store.container, riderUuid).times.size();
            EXPECT_GE(saved, static_cast<std::size_t>(630 - 10));
            EXPECT_LE(saved, static_cast<std::size_t>(631));
        }
    }
    ASSERT_TRUE(rideTo(kClassSeconds));
    ASSERT_TRUE(saveRide());
    ASSERT_TRUE(uploadEnded()) << (uploadState() ? static_cast<int>(*uploadState()) : -1);
    EXPECT_EQ(uploadState(), Kind::uploaded)
        << states.state(RegisterReferences::inGame)->error.value_or(VexloUseCases::UseCaseError{}).description;

    const auto stored = readRide(*store.container, riderUuid);
    // One sample for every workout second, 0 to the end.
    ASSERT_EQ(stored.times.size(), static_cast<std::size_t>(kClassSeconds + 1));
    for (std::size_t i = 0; i < stored.times.size(); ++i) {
        ASSERT_EQ(stored.times[i], static_cast<std::int64_t>(i) * 1000);
    }

    // Compliance and calories as this test works them out from the same samples: a second in
    // its block's power range earns the block's zone; each second burns watts / 1000 kcal.
    double points = 0;
    double calories = 0;
    for (std::size_t i = 1; i < stored.powers.size(); ++i) {
        const auto& block = blockAt(static_cast<std::int64_t>(i));
        const auto percent = PowerConversions::percentOf(stored.powers[i], kFtp);
        if (percent >= block.powerMin && percent <= block.powerMax) {
            points += InfoBlockFigures::zone(valueOf(block));
        }
        calories += static_cast<double>(stored.powers[i]) / 1000.0;
    }
    // The scoring reads each second a main-queue turn after it is recorded: a few seconds' worth.
    EXPECT_NEAR(static_cast<double>(stored.intensityPoints), points, 5.0 * 5);
    EXPECT_GT(stored.intensityPoints, 0);
    EXPECT_NEAR(stored.calories, calories, 0.02 * calories);

    // NP, IF and TSS: the 30 s rolling means of the samples, their fourth-power mean.
    double fourth = 0;
    const std::size_t windows = stored.powers.size() - 30;
    for (std::size_t start = 0; start < windows; ++start) {
        double sum = 0;
        for (std::size_t i = start; i <= start + 30; ++i) {
            sum += static_cast<double>(stored.powers[i]);
        }
        fourth += std::pow(sum / 31.0, 4.0);
    }
    const double normalizedPower = std::pow(fourth / static_cast<double>(windows), 0.25);
    EXPECT_NEAR(stored.intensityFactor, normalizedPower / kFtp, 0.011);
    // TSS over the ride's seconds at that intensity, as the finish event carries it.
    const double expectedTss = 1200.0 * std::pow(static_cast<double>(stored.intensityFactor), 2.0) * 100.0 / 3600.0;
    EXPECT_NEAR(VexloAnalytics::trainingStressScore(samplesOf(stored), stored.intensityFactor), expectedTss, 0.01);

    // The upload document arrived, once, under the activity's identifier.
    ASSERT_TRUE(stored.activityUrl.has_value());
    ASSERT_TRUE(stored.activityUuid.has_value());
    EXPECT_EQ(onService(*stored.activityUuid), 1U);
}

TEST_F(HeadlessRide, ManualGearsAndTheErgSwitchSteerTheTrainer)
{
    startRide();
    ASSERT_TRUE(rideTo(30));
    const auto& trainer = *viewModel->inGameDeviceController();
    const double blockTarget = InfoBlockFigures::targetWatts(valueOf(blockAt(30)), kFtp);
    EXPECT_EQ(devices.trainerTargetPower(), std::optional(blockTarget)) << "AUTO: the block's target";
    EXPECT_FALSE(viewModel->isManualGearEnabled()) << "no gears while AUTO steers an ERG trainer";

    // MANUAL: the current gear becomes the trainer's target at once, then each gear its own.
    viewModel->inGameDeviceController()->setAUTOActivated(false);
    ASSERT_TRUE(devices.advance(2s));
    EXPECT_TRUE(viewModel->isManualGearEnabled());
    struct Step {
        int gear;
        double target;
    };
    for (const auto& step : std::vector<Step>{{1, 20}, {2, 40}, {10, 200}, {19, 380}, {20, 400}}) {
        SCOPED_TRACE(step.gear);
        viewModel->currentGear = step.gear;
        ASSERT_TRUE(devices.advance(2s));
        EXPECT_EQ(devices.trainerTargetPower(), std::optional(step.target));
        EXPECT_FALSE(trainer.isAUTOActivated.get());
    }
    EXPECT_EQ(InGameViewModel::minGear, 1);
    EXPECT_EQ(InGameViewModel::maxGear, 20);

    // AUTO again: the block's target comes back with the next workout second.
    viewModel->inGameDeviceController()->setAUTOActivated(true);
    ASSERT_TRUE(devices.advance(2s));
    EXPECT_EQ(devices.trainerTargetPower(), std::optional(blockTarget));
    EXPECT_FALSE(viewModel->isManualGearEnabled());
}

TEST_F(HeadlessRide, TheTrainerDropsAtMinuteFiveAndComesBackRecordingGoesOnAndErgResumes)
{
    startRide();
    ASSERT_TRUE(rideTo(290));
    ASSERT_TRUE(devices.radios().dropLink(TestDoubles::SimulatedDevices::Ids::fitnessMachine));
    ASSERT_TRUE(devices.advanceUntil([&] { return viewModel->isPowerConnected() == false; }, 5s));
    ASSERT_TRUE(devices.advanceUntil(
        [&] { return devices.isConnected(TestDoubles::SimulatedDevices::Ids::fitnessMachineName); }, 20s));
    ASSERT_TRUE(rideTo(330));
    EXPECT_EQ(devices.trainerTargetPower(), std::optional(150.0)) << "ERG resumes with the block's target";
    ASSERT_TRUE(rideTo(360));
    ASSERT_TRUE(saveRide());

    const auto stored = readRide(*store.container, riderUuid);
    ASSERT_EQ(stored.times.size(), 361U) << "no second is missing across the drop";
    for (std::size_t i = 0; i < stored.times.size(); ++i) {
        ASSERT_EQ(stored.times[i], static_cast<std::int64_t>(i) * 1000);
    }
    EXPECT_GT(stored.powers.back(), 100) << "the trainer's power is recorded again";
}

TEST_F(HeadlessRide, AFailedUploadLeavesTheRideLocalAndARetryUploadsIt)
{
    startRide();
    ASSERT_TRUE(rideTo(320));
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"status", 500}, {"times", 1}});
    ASSERT_TRUE(saveRide());
    ASSERT_TRUE(uploadEnded());
    EXPECT_EQ(uploadState(), Kind::failure);
    auto stored = readRide(*store.container, riderUuid);
    ASSERT_EQ(stored.times.size(), 321U) << "the ride stays in the store";
    EXPECT_FALSE(stored.activityUrl.has_value());

    // The retry, as the next start uploads what was not uploaded.
    auto upload = container->makeUploadActivityUseCase();
    ASSERT_NE(upload, nullptr);
    auto reader = store.container->newBackgroundContext();
    const auto activity = TestSupport::waitOnQueue(
        *reader, [&] { return reader->fetch(Activity::defaultFetchRequest(riderUuid)).value().front(); });
    auto retry = upload->execute(activity, RegisterReferences::inGame);
    // The earlier failure stays until the retry's first report, which names the ride read on
    // its queue (the main thread never waits for it).
    ASSERT_TRUE(settleUntil([&] { return uploadState() != Kind::failure; }));
    ASSERT_TRUE(settleUntil([&] { return uploadState() == Kind::uploaded || uploadState() == Kind::failure; }) &&
                uploadState() == Kind::uploaded);
    stored = readRide(*store.container, riderUuid);
    ASSERT_TRUE(stored.activityUrl.has_value());
    EXPECT_EQ(onService(*stored.activityUuid), 1U);
}

TEST_F(HeadlessRide, KilledAtMinuteTwelveASecondProcessFindsAllButTheLastTenSecondsAndUploadsThem)
{
    startRide();
    ASSERT_TRUE(rideTo(725));
    // The kill: a second process opens the same file and sees only what was committed.
    VexloContainer::ManagerContainer second("vexlo3");
    auto prepared = VexloContainer::testing::collect(second.prepare(store.folder.path(), false));
    ASSERT_FALSE(prepared.error);
    const auto found = readRide(second, riderUuid);
    EXPECT_GE(found.times.size(), 726U - 10U);
    EXPECT_LE(found.times.size(), 726U);
    EXPECT_FALSE(found.activityUrl.has_value());

    auto reader = second.newBackgroundContext();
    const auto activity = TestSupport::waitOnQueue(
        *reader, [&] { return reader->fetch(Activity::defaultFetchRequest(riderUuid)).value().front(); });
    const auto upload = std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(
        std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(
            *client, TestSupport::kRider, service().accessToken(TestSupport::kRider, TestSupport::kRiderPassword),
            "refresh"),
        states, store.scheduler);
    auto uploading = upload->execute(activity, RegisterReferences::history);
    ASSERT_TRUE(settleUntil([&] {
        const auto state = states.state(RegisterReferences::history);
        return state && (state->kind == Kind::uploaded || state->kind == Kind::failure);
    }));
    EXPECT_EQ(states.state(RegisterReferences::history)->kind, Kind::uploaded)
        << states.state(RegisterReferences::history)->error.value_or(VexloUseCases::UseCaseError{}).description;
    const auto uploaded = readRide(second, riderUuid);
    ASSERT_TRUE(uploaded.activityUuid.has_value());
    EXPECT_EQ(onService(*uploaded.activityUuid), 1U);
}

} // namespace
} // namespace VexloWorkout
