#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationType.h"
#include "Domain/DownloadImage.h"
#include "Domain/InstructorService.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/CountingDelivery.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using testing::CountingDelivery;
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
        ::setenv("XDG_CACHE_HOME", cacheHome.path().c_str(), 1);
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
    std::size_t avatarRequests()
    {
        std::size_t count = 0;
        for (const auto& request : LocalService::shared().recorded()) {
            count += request.at("path").get<std::string>().starts_with("/media/instructors/") ? 1 : 0;
        }
        return count;
    }
    std::size_t stored() { return store.main->count(VexloContainer::FetchRequest<Instructor>{}).value(); }
    std::shared_ptr<InstructorService> makeService(const std::shared_ptr<VexloHttpFetcher::URLSession>& session)
    {
        return std::make_shared<InstructorService>(
            InstructorService::Dependencies{std::make_shared<const VexloDezedozApi::DezedozClient>(
                                                std::make_shared<const VexloHttpFetcher::Client>(session)),
                                            tokens, store.main, store.main, session},
            Dispatch::DispatchQueue::main());
    }
    // Every instructor stored, by name.
    InstructorService::Instructors downloaded()
    {
        bool finished = false;
        auto subscription =
            service->fetchAllInstructorsPublisher()->sink([&](const auto&) { finished = true; }, [](const auto&) {});
        EXPECT_TRUE(pumpUntil([&] { return finished; }));
        return store.main->fetch(Instructor::fetchRequest()).value();
    }

    VexloContainer::testing::TemporaryFolder cacheHome;
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<Tokens> tokens = std::make_shared<Tokens>();
    std::shared_ptr<InstructorService> service = makeService(std::make_shared<VexloHttpFetcher::URLSession>());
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

TEST_F(InstructorServiceTest, TheReplyIsStoredWithoutHoldingTheDeliveryThread)
{
    // The download stores into the main context here: were the delivery to wait for the main
    // queue, it could not return while the main queue is not turned.
    CountingDelivery delivery;
    VexloHttpFetcher::URLSession::Configuration configuration;
    configuration.delivery = &delivery;
    auto onMain = makeService(std::make_shared<VexloHttpFetcher::URLSession>(configuration));
    bool finished = false;
    auto subscription =
        onMain->fetchAllInstructorsPublisher()->sink([&](const auto&) { finished = true; }, [](const auto&) {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (delivery.returned == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(delivery.returned, 1);
    EXPECT_FALSE(finished);
    EXPECT_EQ(stored(), 0U);
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_EQ(stored(), 5U);
}

TEST_F(InstructorServiceTest, AvatarsComeFromTheCacheOnceDownloadedAndAFailureIsNeverCached)
{
    const auto instructors = downloaded();
    ASSERT_EQ(instructors.size(), 5U);
    std::shared_ptr<Instructor> withAvatar;
    std::shared_ptr<Instructor> without;
    for (const auto& instructor : instructors) {
        (instructor->avatarUrl() ? withAvatar : without) = instructor;
    }
    ASSERT_TRUE(withAvatar && without);
    const auto cached = cacheHome.path() / "VexloDezedoz" / "images" / (withAvatar->uuid().uuidString() + ".jpg");
    LocalService::shared().clearRecorded();

    std::vector<Picture> shown;
    const auto show = [&](const Picture& picture) { shown.push_back(picture); };
    service->downloadAvatar(*without, "logo", show);
    store.runMainLoop();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(avatarRequests(), 0U);

    // A failed download shows the default picture and leaves no file under the instructor's name.
    const auto path = withAvatar->avatarUrl()->substr(LocalService::shared().baseUrl().size());
    LocalService::shared().addFault({{"path", path}, {"status", 500}, {"times", 1}});
    service->downloadAvatar(*withAvatar, "logo", show);
    ASSERT_TRUE(pumpUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.back(), Picture::named("logo"));
    EXPECT_FALSE(std::filesystem::exists(cached));

    // The next call downloads it, shows it on a later turn and caches it.
    service->downloadAvatar(*withAvatar, "logo", show);
    EXPECT_EQ(shown.size(), 1U);
    ASSERT_TRUE(pumpUntil([&] { return shown.size() == 2; }));
    ASSERT_NE(shown.back().data(), nullptr);
    EXPECT_TRUE(DownloadImage::isPicture(*shown.back().data()));
    EXPECT_EQ(avatarRequests(), 2U);
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(cached); }));

    // From the cache, without a request: read off the UI thread and shown on a later turn.
    service->downloadAvatar(*withAvatar, "logo", show);
    EXPECT_EQ(shown.size(), 2U);
    ASSERT_TRUE(pumpUntil([&] { return shown.size() == 3; }));
    EXPECT_EQ(shown.back(), shown[1]);
    store.runMainLoop();
    EXPECT_EQ(avatarRequests(), 2U);
}

} // namespace
} // namespace VexloDomain
