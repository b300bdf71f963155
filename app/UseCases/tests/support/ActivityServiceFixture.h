#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Domain/AuthenticationType.h"
#include "Foundation/Uuid.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "VexloDezedozApi/ActivityApiProviderImpl.h"
#include "support/ServiceTest.h"
#include "support/StoreFixture.h"

namespace VexloUseCases::testing {

using namespace std::chrono_literals;
using VexloDezedozApi::testing::kRiderUuid;

inline VexloContainer::Uuid storeUuid(const std::string& text)
{
    return VexloContainer::Uuid(Foundation::Uuid::parse(text)->bytes());
}

/// What a publisher delivered, gathered on the main queue.
template <class O>
struct Gathered {
    std::vector<O> values;
    std::optional<UseCaseError> error;
    bool finished = false;
    [[nodiscard]] bool ended() const { return finished || error; }
};

template <class O>
Reactive::AnyCancellable gather(const Reactive::AnyPublisher<O, UseCaseError>& publisher, Gathered<O>& into)
{
    return publisher.receiveOn(Dispatch::DispatchQueue::main())
        .sink(
            [&into](const Reactive::Completion<UseCaseError>& completion) {
                if (completion.isFailure()) {
                    into.error = completion.error();
                } else {
                    into.finished = true;
                }
            },
            [&into](const O& value) { into.values.push_back(value); });
}

/// Fixed session values for the containers.
struct FixedAuthentication final : VexloDomain::AuthenticationType {
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::string> user;
    std::optional<std::string> getAccesstoken() const override { return accessToken; }
    std::optional<std::string> getRefreshToken() const override { return refreshToken; }
    std::optional<std::string> username() const override { return user; }
};

/// The fixture rider signed in over an in-memory store, its activity providers on the local
/// service and the background context, and the activity use-case container over them. The
/// main queue runs on virtual time; loopback replies arrive on real threads.
class ActivityServiceFixture : public VexloDezedozApi::testing::ServiceTest {
protected:
    /// `kind`: the store in memory, or in a file of a temporary folder.
    explicit ActivityServiceFixture(
        VexloContainer::testing::StoreKind kind = VexloContainer::testing::StoreKind::memory)
        : m_store(kind)
    {}

    void SetUp() override
    {
        ServiceTest::SetUp();
        m_background = m_store.container->newBackgroundContext();
        m_authentication.accessToken = token();
        m_authentication.refreshToken = "refresh";
        m_authentication.user = VexloDezedozApi::testing::kRider;
        m_rider = m_store.main->performAndWait([this] {
            auto rider = VexloContainer::User::create(m_store.main);
            rider->setUuid(storeUuid(kRiderUuid));
            rider->setUsername(std::string(VexloDezedozApi::testing::kRider));
            EXPECT_TRUE(m_store.main->save());
            return rider;
        });
        m_api = std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(*m_client, VexloDezedozApi::testing::kRider,
                                                                           token(), "refresh");
        m_provider = std::make_shared<VexloContainer::ActivityCoreDataProviderImpl>(m_background);
        m_container =
            std::make_shared<ActivityUseCasesContainerImpl>(m_rider, *m_client, m_background, m_store.main, m_states,
                                                            m_authentication, m_api, m_provider, m_store.scheduler);
    }

    /// A saved 10-second ride; uploaded when `url` is given.
    std::shared_ptr<VexloContainer::Activity> storedRide(std::int64_t startSecond,
                                                         std::optional<std::string> url = std::nullopt,
                                                         const std::string& rider = kRiderUuid, bool withUuid = true)
    {
        return TestSupport::waitOnQueue(*m_background, [&] {
            auto activity = VexloContainer::Activity::create(m_background);
            activity->setUserUUID(storeUuid(rider));
            if (withUuid) {
                activity->setActivityUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
            }
            activity->setClassUUID(storeUuid("03f59550-c8b4-5335-8602-7c670cfd80a2"));
            activity->setNameClass("Endurance Ride 20'");
            activity->setClassMode("POWER");
            activity->setClassType("NORMAL");
            activity->setClassDurationMiliseconds(1'200'000);
            activity->setUserUpf(200);
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(startSecond)));
            activity->setEndTime1970(VexloContainer::Date(std::chrono::seconds(startSecond + 10)));
            activity->setSampleTimeMiliseconds(1000);
            activity->setActivityUrl(std::move(url));
            for (std::int64_t second = 0; second < 10; ++second) {
                auto sample = VexloContainer::Sample::create(m_background);
                sample->setTimeMiliseconds(second * 1000);
                sample->setPower(150);
                activity->addToSamples(sample);
            }
            EXPECT_TRUE(m_background->save());
            return activity;
        });
    }

    /// The ride `storedRide` saves, as the history and the activity detail hold it: in the main
    /// context, whose values the main thread reads during a call.
    std::shared_ptr<VexloContainer::Activity> shownRide(std::int64_t startSecond,
                                                        std::optional<std::string> url = std::nullopt,
                                                        const std::string& rider = kRiderUuid, bool withUuid = true)
    {
        (void)storedRide(startSecond, std::move(url), rider, withUuid);
        auto found = m_store.main->fetch(
            VexloContainer::Activity::fetchRequest(VexloContainer::Date(std::chrono::seconds(startSecond))));
        EXPECT_TRUE(found && found->size() == 1U);
        return found && !found->empty() ? found->front() : nullptr;
    }

    /// An activity value read on the ride's context's queue, as the store's rule wants: the test
    /// thread is the main thread, which never waits for another queue.
    template <class Read>
    auto onRideQueue(Read read)
    {
        return TestSupport::waitOnQueue(*m_background, read);
    }
    std::optional<Foundation::Uuid> rideUuid(const std::shared_ptr<VexloContainer::Activity>& ride)
    {
        return onRideQueue([&] { return ActivityValues::activityUuid(ride); });
    }
    bool rideUploaded(const std::shared_ptr<VexloContainer::Activity>& ride)
    {
        return onRideQueue([&] { return ActivityValues::isUploaded(ride); });
    }
    /// What the background queue was asked to do has been done, and what it handed to the main
    /// queue has run there.
    void settleStore()
    {
        TestSupport::waitOnQueue(*m_background, [] {});
        m_store.runMainLoop();
    }

    /// Whether a record with the activity's identifier is still in the store.
    bool inStore(const std::optional<Foundation::Uuid>& uuid)
    {
        return uuid && TestSupport::waitOnQueue(*m_background, [&] {
                   auto found =
                       m_background->fetch(VexloContainer::Activity::fetchRequest(VexloContainer::Uuid(uuid->bytes())));
                   return found && !found->empty();
               });
    }

    /// Drives the main queue and its virtual clock until `done` holds. The loopback transfers
    /// are real I/O; the bound only keeps a broken build from hanging.
    bool pumpUntil(const std::function<bool()>& done, Dispatch::Duration step = 50ms)
    {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            m_store.runMainLoop();
            m_store.scheduler.advance(step);
            std::this_thread::yield();
        }
        return true;
    }

    [[nodiscard]] std::optional<VexloDezedozStates::Kind> kind(RegisterReferences reference) const
    {
        const auto state = m_states.state(reference);
        return state ? std::optional(state->kind) : std::nullopt;
    }

    /// Every value of the registry for `reference`, in order, from now on.
    [[nodiscard]] Reactive::AnyCancellable recordKinds(RegisterReferences reference,
                                                       std::vector<VexloDezedozStates::Kind>& kinds)
    {
        return m_states.states.publisher().dropFirst().sink([&kinds, reference](const auto& states) {
            for (const auto& state : states) {
                if (state.id == reference) {
                    kinds.push_back(state.kind);
                }
            }
        });
    }

    /// The bodies of the recorded bulk deletions.
    nlohmann::json bulkDeletes() const
    {
        nlohmann::json bodies = nlohmann::json::array();
        for (const auto& request : recorded()) {
            if (request["method"] == "POST" && request["path"].get<std::string>().ends_with("/bulk-delete")) {
                bodies.push_back(nlohmann::json::parse(request["body"].get<std::string>()));
            }
        }
        return bodies;
    }

    VexloContainer::testing::StoreFixture m_store;
    std::shared_ptr<VexloContainer::ObjectContext> m_background;
    std::shared_ptr<const VexloHttpFetcher::Client> m_client =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    FixedAuthentication m_authentication;
    std::shared_ptr<VexloContainer::User> m_rider;
    ManagerStates m_states;
    std::shared_ptr<VexloDezedozApi::ActivityApiProviderImpl> m_api;
    std::shared_ptr<VexloContainer::ActivityCoreDataProviderImpl> m_provider;
    std::shared_ptr<ActivityUseCasesContainerImpl> m_container;
};

} // namespace VexloUseCases::testing
