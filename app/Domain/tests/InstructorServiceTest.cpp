#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationType.h"
#include "Domain/InstructorService.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using TestSupport::LocalService;
using VexloContainer::Instructor;

struct Tokens final : AuthenticationType {
    std::optional<std::string> access;
    std::optional<std::string> getAccesstoken() const override { return access; }
    std::optional<std::string> getRefreshToken() const override
    {
        return access ? std::optional<std::string>("r") : std::nullopt;
    }
    std::optional<std::string> username() const override { return std::nullopt; }
};

/// The instructor service against the local service.
class InstructorServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalService::shared().clearFaults();
        tokens->access = LocalService::shared().accessToken(TestSupport::kRider, TestSupport::kRiderPassword);
        LocalService::shared().clearRecorded();
    }

    bool pumpUntil(const std::function<bool()>& done) { return testing::pumpUntil(store, done); }
    std::size_t instructorRequests()
    {
        std::size_t count = 0;
        for (const auto& request : LocalService::shared().recorded()) {
            count += request.at("path") == "/instructors" ? 1 : 0;
        }
        return count;
    }
    std::size_t stored() { return store.main->count(VexloContainer::FetchRequest<Instructor>{}).value(); }

    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<Tokens> tokens = std::make_shared<Tokens>();
    std::shared_ptr<InstructorService> service = std::make_shared<InstructorService>(
        InstructorService::Dependencies{
            std::make_shared<const VexloDezedozApi::DezedozClient>(
                std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>())),
            tokens, store.main, store.main},
        Dispatch::DispatchQueue::main());
};

TEST_F(InstructorServiceTest, AnUnknownInstructorIsLookedUpThenEveryInstructorIsStoredOnce)
{
    std::optional<std::shared_ptr<Instructor>> answer;
    service->getInstructor(VexloContainer::testing::uuidFrom(3),
                           [&](const std::shared_ptr<Instructor>& found) { answer = found; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value() && instructorRequests() == 1; }));
    EXPECT_EQ(*answer, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return stored() == 5; }));

    // Waits for the download to end: its reply is stored through the main context, so the test
    // must not end while that is under way.
    auto download = service->fetchAllInstructorsPublisher();
    ASSERT_TRUE(download.has_value());
    bool finished = false;
    auto subscription = download->sink([&](const auto&) { finished = true; }, [](const auto&) {});
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_EQ(instructorRequests(), 2U);
    std::optional<InstructorService::Instructors> all;
    service->getAllInstructors(store.main, [&](const InstructorService::Instructors& found) { all = found; });
    ASSERT_TRUE(pumpUntil([&] { return all.has_value(); }));
    ASSERT_EQ(all->size(), 5U);
    EXPECT_LE(all->front()->name(), all->back()->name());
    std::size_t withAvatar = 0;
    for (const auto& instructor : *all) {
        withAvatar += instructor->avatarUrl() ? 1 : 0;
    }
    EXPECT_EQ(withAvatar, 4U);
}

TEST_F(InstructorServiceTest, SignedOutNothingIsDownloaded)
{
    tokens->access.reset();
    EXPECT_FALSE(service->fetchAllInstructorsPublisher().has_value());
    service->fetchAllInstructors();
    store.runMainLoop();
    EXPECT_EQ(instructorRequests(), 0U);
}

} // namespace
} // namespace VexloDomain
