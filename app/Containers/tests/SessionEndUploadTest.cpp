#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Containers/AppContext.h"
#include "Containers/GlobalSubscribers.h"
#include "Containers/UseCaseLayer.h"
#include "Domain/LogoutUseCase.h"
#include "Foundation/Uuid.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/UploadActivityUseCase.h"
#include "UseCases/UserUseCasesContainer.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "support/ContextFixture.h"

namespace VexloContainers {
namespace {

using namespace std::chrono_literals;
using testing::ContextFixture;
using VexloContainer::Activity;

constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
constexpr const char* kClassUuid = "03f59550-c8b4-5335-8602-7c670cfd80a2";

VexloContainer::Uuid storeUuid(const std::string& text)
{
    return VexloContainer::Uuid(Foundation::Uuid::parse(text)->bytes());
}

TestSupport::LocalService& service()
{
    return TestSupport::LocalService::shared();
}

/// The uploads the service received.
std::size_t uploadsReceived()
{
    std::size_t count = 0;
    for (const auto& request : service().recorded()) {
        count += request["method"] == "POST" && request["path"].get<std::string>().ends_with("/activities") ? 1 : 0;
    }
    return count;
}

/// A run of the program over a store file, the program's use-case layer and the local service,
/// the fixture rider signed in.
class ProgramRun {
public:
    explicit ProgramRun(const std::filesystem::path& store) : fixture(options(store))
    {
        (void)fixture.defaults->set("k_BASE_URL", service().baseUrl());
        (void)fixture.defaults->set("k_BASE_URL_KEY_CLOAK", service().baseUrl() + "/");
        signIn();
    }

    void signIn()
    {
        const auto tokens = service().tokenAnswer(TestSupport::kRider, TestSupport::kRiderPassword);
        fixture.signIn(tokens.at("access_token").get<std::string>(), tokens.at("refresh_token").get<std::string>());
        auto rider = fixture.rider(TestSupport::kRider);
        rider->setUuid(storeUuid(kRiderUuid));
        EXPECT_TRUE(fixture.context->mainObjectContext()->save().has_value());
        container = fixture.context->createAppContainerIfNeeded(rider);
        ASSERT_NE(container, nullptr);
    }

    /// A finished ride, saved on the store's background queue as the workout leaves it.
    std::shared_ptr<Activity> finishedRide()
    {
        const auto background = fixture.context->backgroundContext();
        return TestSupport::waitOnQueue(*background, [&] {
            auto activity = Activity::create(background);
            activity->setUserUUID(storeUuid(kRiderUuid));
            activity->setClassUUID(storeUuid(kClassUuid));
            activity->setNameClass("Endurance Ride 20'");
            activity->setClassMode("POWER");
            activity->setClassType("NORMAL");
            activity->setClassDurationMiliseconds(1'200'000);
            activity->setUserUpf(200);
            activity->setStartTime1970(VexloContainer::Date(1'905'000'000s));
            activity->setEndTime1970(VexloContainer::Date(1'905'000'020s));
            activity->setSampleTimeMiliseconds(1000);
            for (std::int64_t second = 0; second < 20; ++second) {
                auto sample = VexloContainer::Sample::create(background);
                sample->setTimeMiliseconds(second * 1000);
                sample->setPower(150);
                activity->addToSamples(sample);
            }
            EXPECT_TRUE(background->save());
            return activity;
        });
    }

    /// The ride's upload as the workout's end starts it: over the rider's container as it is then,
    /// kept application-wide.
    void upload(const std::shared_ptr<Activity>& ride)
    {
        auto useCase = std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(
            container->getActivityApiProvider(), fixture.context->managerStates(), fixture.scheduler);
        GlobalSubscribers::shared().add(useCase->execute(ride, VexloUseCases::RegisterReferences::inGame));
    }

    /// The rider's rides the store holds without an address, as the next session reads them.
    std::size_t notUploaded()
    {
        return fixture.context->mainObjectContext()
            ->count(Activity::activitiesNotUploaded(storeUuid(kRiderUuid)))
            .value_or(99);
    }

    void signOut()
    {
        fixture.context->getUserUseCasesContainer()->getLogoutUseCase()->execute();
        ASSERT_TRUE(fixture.runUntil([&] { return fixture.context->appContainer.get() == nullptr; }));
        container.reset();
    }

    ContextFixture fixture;
    std::shared_ptr<AppContainer> container;

private:
    static ContextFixture::Options options(const std::filesystem::path& store)
    {
        ContextFixture::Options options;
        options.storeDirectory = store;
        options.inMemoryStore = false;
        options.useCases = std::make_shared<UseCaseLayer>();
        return options;
    }
};

// The rider signs out, or quits, while a finished ride's upload prepares on the store's queue or
// while its request is at the service. The upload stops before the HTTP client goes: no request
// leaves after the end (and, under the address sanitizer, nothing reads the gone client), the
// ride stays on this computer without an address, and the rider's next session offers it and
// sends it, the service then holding the one activity of that ride.
TEST(SessionEndUploadTest, AnUploadUnderWayAtASignOutOrAQuitStopsAndTheNextSessionSendsTheRide)
{
    struct Case {
        const char* name;
        bool preparing;
        bool quit;
    };
    const Case cases[] = {
        {"sign-out while it prepares", true, false},
        {"sign-out while it is sent", false, false},
        {"quit while it prepares", true, true},
        {"quit while it is sent", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service().clearFaults();
        TestSupport::TemporaryFolder folder{"vexlo-session-end-upload"};
        auto run = std::make_unique<ProgramRun>(folder.path() / "store");
        const auto ride = run->finishedRide();
        const auto background = run->fixture.context->backgroundContext();
        service().clearRecorded();
        std::promise<void> release;
        if (c.preparing) {
            // The store's queue is busy: the preparation waits behind this.
            background->perform([held = release.get_future().share()] { held.wait(); });
        } else {
            service().addFault({{"path", std::string("/users/") + TestSupport::kRider + "/activities"},
                                {"method", "POST"},
                                {"delayMs", 3000},
                                {"times", 1}});
        }
        run->upload(ride);
        if (!c.preparing) {
            ASSERT_TRUE(run->fixture.runUntil([] { return uploadsReceived() == 1; }));
        }

        if (c.quit) {
            run->fixture.context.reset();
        } else {
            run->signOut();
        }
        release.set_value();
        // What the store's queue still had to do, done.
        TestSupport::waitOnQueue(*background, [] {});
        run->fixture.run();
        EXPECT_EQ(uploadsReceived(), c.preparing ? 0U : 1U) << "nothing leaves after the end";
        const auto uuid = TestSupport::waitOnQueue(*background, [&] {
            EXPECT_FALSE(ride->activityUrl()) << "the ride keeps no address";
            return ride->activityUuid();
        });

        // The next session: after a quit the program starts again over the same store.
        if (c.quit) {
            run.reset();
            run = std::make_unique<ProgramRun>(folder.path() / "store");
        } else {
            run->signIn();
        }
        ASSERT_EQ(run->notUploaded(), 1U) << "the ride is offered";
        const auto offered =
            run->fixture.context->mainObjectContext()->fetch(Activity::activitiesNotUploaded(storeUuid(kRiderUuid)));
        ASSERT_TRUE(offered && offered->size() == 1U);
        service().clearFaults();
        service().clearRecorded();
        run->upload(offered->front());
        ASSERT_TRUE(run->fixture.runUntil([&] { return run->notUploaded() == 0U; }));
        EXPECT_EQ(uploadsReceived(), 1U);
        if (!c.preparing) {
            // Prepared before it was sent: the service replaces the activity it may have kept.
            EXPECT_EQ(offered->front()->activityUuid(), uuid) << "the same ride for the service";
        }
    }
}

} // namespace
} // namespace VexloContainers
