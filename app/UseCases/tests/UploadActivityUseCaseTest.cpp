#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSupport/LocalService.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/ManagerStates.h"
#include "UseCases/UploadActivitiesUseCase.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Sample.h"
#include "VexloDezedozApi/ActivityApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/ServiceTest.h"
#include "support/StoreFixture.h"

namespace {

using namespace std::chrono_literals;
using VexloContainer::Activity;
using VexloUseCases::RegisterReferences;
using VexloUseCases::UseCaseError;
using VexloUseCases::VexloDezedozStates;
using namespace VexloDezedozApi::testing;
using namespace TestSupport;

const VexloContainer::Date fixedNow = VexloContainer::Date(1'766'000'100s + 750ms);

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Outcome {
    std::shared_ptr<Activity> value;
    std::optional<UseCaseError> error;
};

/// Subscribes and waits for the outcome of work that runs on the store's and the client's own
/// threads (nothing of it goes through the main queue).
Outcome await(const Reactive::AnyPublisher<std::shared_ptr<Activity>, UseCaseError>& publisher)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        Outcome outcome;
        bool completed = false;
    };
    auto shared = std::make_shared<Shared>();
    auto subscription = publisher.sink(
        [shared](const Reactive::Completion<UseCaseError>& completion) {
            {
                const std::scoped_lock lock(shared->mutex);
                if (completion.isFailure()) {
                    shared->outcome.error = completion.error();
                }
                shared->completed = true;
            }
            shared->done.notify_all();
        },
        [shared](const std::shared_ptr<Activity>& value) {
            const std::scoped_lock lock(shared->mutex);
            shared->outcome.value = value;
        });
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, 30s, [&] { return shared->completed; });
    EXPECT_TRUE(shared->completed);
    return shared->outcome;
}

class UploadActivityUseCaseTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        m_background = m_store.container->newBackgroundContext();
        m_provider = std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(*m_client, kRider, token(), "refresh");
        m_useCase = std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(m_provider, m_states, m_store.scheduler,
                                                                               [] { return fixedNow; });
    }

    /// A finished 40-second ride of the fixture rider, saved and not uploaded.
    std::shared_ptr<Activity> storedRide()
    {
        return TestSupport::waitOnQueue(*m_background, [this] {
            auto activity = Activity::create(m_background);
            activity->setUserUUID(VexloContainer::Uuid(Foundation::Uuid::parse(kRiderUuid)->bytes()));
            activity->setClassUUID(
                VexloContainer::Uuid(Foundation::Uuid::parse("03f59550-c8b4-5335-8602-7c670cfd80a2")->bytes()));
            activity->setNameClass("Endurance Ride 20'");
            activity->setClassMode("POWER");
            activity->setClassType("NORMAL");
            activity->setClassDurationMiliseconds(1'200'000);
            activity->setUserUpf(200);
            activity->setStartTime1970(VexloContainer::Date(1'766'000'000s));
            activity->setEndTime1970(VexloContainer::Date(1'766'000'040s));
            activity->setSampleTimeMiliseconds(1000);
            for (std::int64_t second = 0; second < 40; ++second) {
                auto sample = VexloContainer::Sample::create(m_background);
                sample->setTimeMiliseconds(second * 1000);
                sample->setPower(150);
                activity->addToSamples(sample);
            }
            EXPECT_TRUE(m_background->save());
            return activity;
        });
    }

    template <class Fn>
    auto read(const std::shared_ptr<Activity>& activity, Fn fn)
    {
        return TestSupport::waitOnQueue(*m_background, [&] { return fn(*activity); });
    }

    nlohmann::json uploads() const
    {
        nlohmann::json posts = nlohmann::json::array();
        for (const auto& request : recorded()) {
            if (request["method"] == "POST" && request["path"].get<std::string>().ends_with("/activities")) {
                posts.push_back(request);
            }
        }
        return posts;
    }

    /// How many of the rider's activities on the service carry `uuid`.
    std::size_t onService(const Foundation::Uuid& uuid) const
    {
        const auto page = service().getJson("/users/rider@vexlo.test/activities?page=1&pageSize=100", token());
        std::size_t count = 0;
        for (const auto& entry : page["activities"]) {
            for (const char* key : {"activityUuid", "uuid"}) {
                if (entry.contains(key) && entry[key].is_string() && lower(entry[key]) == lower(uuid.uuidString())) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    static void addUploadFault(nlohmann::json fault)
    {
        fault["path"] = "/users/*";
        fault["method"] = "POST";
        fault["times"] = 1;
        service().addFault(fault);
    }

    VexloContainer::testing::StoreFixture m_store;
    std::shared_ptr<VexloContainer::ObjectContext> m_background;
    std::shared_ptr<const VexloHttpFetcher::Client> m_client =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    std::shared_ptr<VexloDezedozApi::ActivityApiProviderImpl> m_provider;
    VexloUseCases::ManagerStates m_states;
    std::shared_ptr<VexloUseCases::UploadActivityUseCaseImpl> m_useCase;
};

TEST_F(UploadActivityUseCaseTest, UploadsThePreparedDocumentAndStoresTheFileAddress)
{
    const auto activity = storedRide();
    const auto outcome = await(m_useCase->execute(activity));
    ASSERT_FALSE(outcome.error) << outcome.error->description;

    const auto url = read(activity, [](const Activity& a) { return a.activityUrl(); });
    ASSERT_TRUE(url);
    EXPECT_EQ(read(activity, [](const Activity& a) { return a.uploadTime1970(); }),
              std::optional(VexloContainer::Date(1'766'000'100s)));
    EXPECT_FALSE(read(activity, [](const Activity& a) { return a.hasChanges(); }));
    // 40 s at a steady 150 W against an FTP of 200.
    EXPECT_FLOAT_EQ(read(activity, [](const Activity& a) { return a.intensityFactor(); }), 0.75f);

    const auto posts = uploads();
    ASSERT_EQ(posts.size(), 1U);
    const auto body = posts[0]["body"].get<std::string>();
    EXPECT_NE(body.find("filename=\"activity.json\""), std::string::npos);
    EXPECT_NE(body.find("\"uploadTime\":1766000100000"), std::string::npos);
    const auto uuid = read(activity, [](const Activity& a) { return a.activityUuid(); });
    ASSERT_TRUE(uuid);
    EXPECT_EQ(onService(Foundation::Uuid(uuid->bytes())), 1U);
}

TEST_F(UploadActivityUseCaseTest, RetryAfterADroppedReplyKeepsTheIdentifierAndLeavesOneActivity)
{
    const auto activity = storedRide();
    addUploadFault({{"drop", true}});
    const auto first = await(m_useCase->execute(activity));
    ASSERT_TRUE(first.error);
    EXPECT_FALSE(read(activity, [](const Activity& a) { return a.activityUrl(); }));
    const auto uuid = read(activity, [](const Activity& a) { return a.activityUuid(); });
    ASSERT_TRUE(uuid);

    const auto second = await(m_useCase->execute(activity));
    ASSERT_FALSE(second.error) << second.error->description;
    EXPECT_EQ(read(activity, [](const Activity& a) { return a.activityUuid(); }), uuid);
    EXPECT_TRUE(read(activity, [](const Activity& a) { return a.activityUrl(); }));

    const auto posts = uploads();
    ASSERT_EQ(posts.size(), 2U);
    const auto text = "\"activityUuid\":\"" + uuid->uuidString() + "\"";
    EXPECT_NE(posts[0]["body"].get<std::string>().find(text), std::string::npos);
    EXPECT_NE(posts[1]["body"].get<std::string>().find(text), std::string::npos);
    EXPECT_EQ(onService(Foundation::Uuid(uuid->bytes())), 1U);
}

TEST_F(UploadActivityUseCaseTest, ARejectedOrAddresslessReplyIsAFailureAndTheActivityStaysNotUploaded)
{
    for (const auto& fault : {nlohmann::json{{"status", 201}, {"body", "{}"}}, nlohmann::json{{"status", 500}}}) {
        SCOPED_TRACE(fault.dump());
        service().clearFaults();
        const auto activity = storedRide();
        addUploadFault(fault);
        const auto outcome = await(m_useCase->execute(activity));
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(read(activity, [](const Activity& a) { return a.activityUrl(); }));
    }
}

TEST_F(UploadActivityUseCaseTest, ReportsUploadingThenUploadedForTheScreen)
{
    const auto activity = storedRide();
    std::vector<std::pair<VexloDezedozStates::Kind, std::optional<Foundation::Uuid>>> reports;
    auto recording = m_states.states.publisher().dropFirst().sink([&reports](const auto& states) {
        for (const auto& state : states) {
            if (state.id == RegisterReferences::inGame) {
                reports.emplace_back(state.kind, state.element);
            }
        }
    });
    // A finished ride lives on the background queue: the main thread never waits for it, so
    // the reports, which name the ride, come once its identifier is read there.
    auto subscription = m_useCase->execute(activity, RegisterReferences::inGame);
    // The outcome comes back through the main queue, which the test drives.
    // The transfer itself is real loopback I/O; the bound only keeps a broken build from hanging.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    const auto reported = [&] { return m_states.state(RegisterReferences::inGame); };
    while ((!reported() || reported()->kind == VexloDezedozStates::Kind::uploading) &&
           std::chrono::steady_clock::now() < giveUp) {
        m_store.runMainLoop();
        std::this_thread::yield();
    }
    auto state = m_states.state(RegisterReferences::inGame);
    ASSERT_EQ(state->kind, VexloDezedozStates::Kind::uploaded);
    const auto uuid = read(activity, [](const Activity& a) { return a.activityUuid(); });
    ASSERT_TRUE(uuid);
    EXPECT_EQ(state->element, Foundation::Uuid(uuid->bytes()));
    // The first report came before the preparation gave the ride its identifier.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), std::pair(VexloDezedozStates::Kind::uploading, std::optional<Foundation::Uuid>{}));

    const auto cancelled = storedRide();
    {
        auto dropped = m_useCase->execute(cancelled, RegisterReferences::history);
    }
    EXPECT_EQ(m_states.state(RegisterReferences::history)->kind, VexloDezedozStates::Kind::empty);
    // The report ended, not the upload: it still reaches the service.
    const auto ends = std::chrono::steady_clock::now() + 30s;
    while (m_states.uploadsInFlight.isInFlight(cancelled) && std::chrono::steady_clock::now() < ends) {
        m_store.runMainLoop();
        std::this_thread::yield();
    }
    EXPECT_TRUE(read(cancelled, [](const Activity& a) { return a.activityUrl(); }));
}

TEST_F(UploadActivityUseCaseTest, AnUploadWhoseScreenLeftReportsEmptyAndRunsOnForTheNextAsker)
{
    // The screen that asked goes while the service holds the upload: its report ends, the upload
    // does not (its request has gone).
    const auto activity = storedRide();
    addUploadFault({{"delayMs", 1500}});
    {
        auto closing = m_useCase->execute(activity, RegisterReferences::inGame);
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (uploads().empty() && std::chrono::steady_clock::now() < giveUp) {
            m_store.runMainLoop();
            std::this_thread::yield();
        }
        ASSERT_EQ(uploads().size(), 1U);
    }
    m_store.runMainLoop();
    EXPECT_EQ(m_states.state(RegisterReferences::inGame)->kind, VexloDezedozStates::Kind::empty);
    EXPECT_FALSE(read(activity, [](const Activity& a) { return a.activityUrl(); })) << "not marked uploaded";
    const auto uuid = read(activity, [](const Activity& a) { return a.activityUuid(); });
    ASSERT_TRUE(uuid);

    // The next ask (the next start's, or the detail's) is told that upload's outcome.
    const auto again = await(m_useCase->execute(activity));
    ASSERT_FALSE(again.error) << again.error->description;
    EXPECT_EQ(read(activity, [](const Activity& a) { return a.activityUuid(); }), uuid);
    EXPECT_TRUE(read(activity, [](const Activity& a) { return a.activityUrl(); }));
    EXPECT_EQ(onService(Foundation::Uuid(uuid->bytes())), 1U);
    EXPECT_EQ(uploads().size(), 1U) << "joined, not sent again";
}

TEST_F(UploadActivityUseCaseTest, SeveralActivitiesUploadTogetherAndAnEmptyListFinishes)
{
    VexloUseCases::UploadActivitiesUseCaseImpl several(m_useCase, m_states);
    const std::vector rides{storedRide(), storedRide(), storedRide()};

    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::vector<std::shared_ptr<Activity>>> published;
    std::optional<UseCaseError> error;
    bool completed = false;
    auto subscription = several.execute(rides, RegisterReferences::history)
                            .sink(
                                [&](const Reactive::Completion<UseCaseError>& completion) {
                                    const std::scoped_lock lock(mutex);
                                    if (completion.isFailure()) {
                                        error = completion.error();
                                    }
                                    completed = true;
                                    done.notify_all();
                                },
                                [&](const std::vector<std::shared_ptr<Activity>>& value) {
                                    const std::scoped_lock lock(mutex);
                                    published = value;
                                });
    {
        std::unique_lock lock(mutex);
        done.wait_for(lock, 30s, [&] { return completed; });
    }
    ASSERT_TRUE(completed);
    ASSERT_FALSE(error) << error->description;
    ASSERT_TRUE(published);
    EXPECT_EQ(published->size(), 3U);
    for (const auto& ride : rides) {
        EXPECT_TRUE(read(ride, [](const Activity& a) { return a.activityUrl(); }));
    }
    EXPECT_EQ(uploads().size(), 3U);

    bool emptyFinished = false;
    std::size_t emptyValues = 0;
    auto empty =
        several.execute({}, RegisterReferences::history)
            .sink(
                [&](const Reactive::Completion<UseCaseError>& completion) { emptyFinished = !completion.isFailure(); },
                [&](const std::vector<std::shared_ptr<Activity>>& value) { emptyValues += 1 + value.size(); });
    EXPECT_EQ(emptyValues, 1U);
    EXPECT_TRUE(emptyFinished);
}

// The session ends (a sign-out, the quit) while an upload prepares on the store's queue or while
// its request is at the service; then the HTTP client goes. Nothing of it reaches the client
// after the stop (under the address sanitizer, a provider over the gone client would be read),
// no request leaves after it, its askers are told, and the ride keeps no address: the next
// session offers it again and its upload is the service's one activity of that ride.
TEST_F(UploadActivityUseCaseTest, TheSessionsEndStopsAnUploadAndItsRideIsUploadedInTheNext)
{
    struct Case {
        const char* name;
        bool preparing;
    };
    for (const auto& c : {Case{"while it prepares", true}, Case{"while it is sent", false}}) {
        SCOPED_TRACE(c.name);
        service().clearFaults();
        service().clearRecorded();
        auto session =
            std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
        auto provider =
            std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(*session, kRider, token(), "refresh");
        auto useCase = std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(provider, m_states, m_store.scheduler,
                                                                                  [] { return fixedNow; });
        const auto activity = storedRide();
        std::promise<void> release;
        if (c.preparing) {
            // The store's queue is busy: the preparation waits behind this.
            m_background->perform([held = release.get_future().share()] { held.wait(); });
        } else {
            addUploadFault({{"delayMs", 1500}});
        }
        const auto upload = useCase->execute(activity);
        if (!c.preparing) {
            const auto giveUp = std::chrono::steady_clock::now() + 30s;
            while (uploads().empty() && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::yield();
            }
            ASSERT_EQ(uploads().size(), 1U);
        }

        m_states.uploadsInFlight.stopAll();
        // The client goes with the session.
        session.reset();
        release.set_value();
        const auto stopped = await(upload);
        EXPECT_EQ(stopped.error, VexloUseCases::ActivityUploadsInFlight::stoppedError());
        EXPECT_FALSE(m_states.uploadsInFlight.isInFlight(activity));
        EXPECT_FALSE(read(activity, [](const Activity& a) { return a.activityUrl(); })) << "kept without an address";
        EXPECT_EQ(uploads().size(), c.preparing ? 0U : 1U) << "nothing left after the stop";

        // The next session: the ride is still to be sent, and sent once more.
        const auto next = await(m_useCase->execute(activity));
        ASSERT_FALSE(next.error) << next.error->description;
        EXPECT_TRUE(read(activity, [](const Activity& a) { return a.activityUrl(); }));
        const auto uuid = read(activity, [](const Activity& a) { return a.activityUuid(); });
        ASSERT_TRUE(uuid);
        EXPECT_EQ(onService(Foundation::Uuid(uuid->bytes())), 1U);
    }
}
} // namespace

// Two screens asking for one ride's upload at the same moment (the history's row and the
// detail it opens): one request leaves, and both are told its outcome, a success or a refusal.
// Once it has ended, the next ask is a new attempt.
TEST_F(UploadActivityUseCaseTest, AnUploadAskedForWhileItRunsIsSentOnceAndEveryAskerIsToldItsOutcome)
{
    struct Case {
        const char* name;
        std::optional<int> status;
    };
    const Case cases[] = {{"accepted", std::nullopt}, {"refused", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = storedRide();
        nlohmann::json fault{{"delayMs", 1500}};
        if (c.status) {
            fault["status"] = *c.status;
        }
        addUploadFault(fault);
        service().clearRecorded();
        // Another use case over the same registry: as the history and the detail each make theirs.
        const auto other = std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(
            m_provider, m_states, m_store.scheduler, [] { return fixedNow; });
        const auto first = m_useCase->execute(activity);
        EXPECT_TRUE(m_states.uploadsInFlight.isInFlight(activity));
        const auto second = other->execute(activity);
        const auto firstOutcome = await(first);
        const auto secondOutcome = await(second);
        EXPECT_EQ(uploads().size(), 1U) << "one request for the ride";
        EXPECT_EQ(firstOutcome.error.has_value(), c.status.has_value());
        EXPECT_EQ(secondOutcome.error, firstOutcome.error);
        EXPECT_EQ(secondOutcome.value, firstOutcome.value);
        EXPECT_FALSE(m_states.uploadsInFlight.isInFlight(activity));

        const auto again = await(other->execute(activity));
        EXPECT_FALSE(again.error);
        EXPECT_EQ(uploads().size(), 2U) << "an ended upload is not replayed";
    }
}

// Every asker gone before the end: the request has gone, so the upload runs on and the ride gets
// its address; an ask meanwhile joins it instead of sending the ride again.
TEST_F(UploadActivityUseCaseTest, AnUploadEveryAskerLeftRunsToItsEnd)
{
    const auto activity = storedRide();
    addUploadFault({{"delayMs", 1500}});
    auto first = m_useCase->execute(activity).sink([](const auto&) {}, [](const auto&) {});
    auto second = m_useCase->execute(activity, RegisterReferences::history);
    first.cancel();
    second.cancel();
    EXPECT_TRUE(m_states.uploadsInFlight.isInFlight(activity)) << "nobody's leaving stops it";
    const auto outcome = await(m_useCase->execute(activity));
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(read(activity, [](const Activity& a) { return a.activityUrl(); }));
    EXPECT_EQ(uploads().size(), 1U) << "the ride was sent once";
    EXPECT_FALSE(m_states.uploadsInFlight.isInFlight(activity));
}
