/*
 * Checks how the context makes, keeps and ends a rider's container and the session state around
 * it. The cases run over `ContextFixture`: sign in to store tokens, ask the context for a
 * container, then reset the session and look at what was released, cancelled or cleared. Keychain
 * writes and main queue work happen later than the call that starts them, so cases flush the
 * keychain or run the fixture before looking at such effects. `GlobalSubscribers::shared()` is one
 * object for the process, and cases park a cancellable there to see when the session's end reaches
 * it.
 */
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/ActivityContainer.h"
#include "Containers/DeviceContainer.h"
#include "Containers/GlobalSubscribers.h"
#include "Containers/HistoryContainer.h"
#include "Containers/ListOfClassContainer.h"
#include "Containers/MediaItemUseCasesContainer.h"
#include "Containers/SessionUseCases.h"
#include "Devices/SemaphoreService.h"
#include "UseCases/InstructorUseCases.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloKeychain/KeychainBackend.h"
#include "VexloKeychain/KeychainStorage.h"
#include "support/ContextFixture.h"

namespace VexloContainers {
namespace {

using testing::ContextFixture;
using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;

// The container belongs to the session and not to the rider passed in: while one is kept, the
// argument changes nothing, and only a reset makes room for the next rider. `first` stays held by
// the test, so it can still be compared with `second` after the context has let it go.
TEST(AppContainerTest, OneContainerPerRider)
{
    ContextFixture fixture;
    fixture.signIn();
    auto& context = *fixture.context;
    const auto ana = fixture.rider("ana@vexlo.test", 1);
    const auto bea = fixture.rider("bea@vexlo.test", 2);

    const auto first = context.createAppContainerIfNeeded(ana);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(context.appContainer.get(), first);
    EXPECT_EQ(context.createAppContainerIfNeeded(ana), first) << "the same rider keeps the container";

    EXPECT_EQ(context.createAppContainerIfNeeded(bea), first) << "kept, whichever rider is passed";
    EXPECT_NE(first->getActivityService(), nullptr) << "nothing torn down";
    context.resetSession();
    // The reset clears the tokens on the keychain's writer. Flushing here puts that clearing
    // before the new sign-in, so it cannot remove the tokens the second container needs.
    fixture.flushKeychain();
    fixture.signIn();
    const auto second = context.createAppContainerIfNeeded(bea);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(*second == *first);
    EXPECT_EQ(second->id(), bea->uuid());

    // Equality and hashing follow the stored record, whenever the container was made.
    const auto again = AppContainer::create(ana, context);
    // Two containers made directly for the same rider are separate objects, so equal results here
    // cannot come from comparing an object with itself.
    const auto again2 = AppContainer::create(ana, context);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(*again == *again2);
    EXPECT_EQ(again->hash(), again2->hash());
    EXPECT_FALSE(*again == *second);
}

// Each row after the first takes away one requirement and expects no container. The activity use
// cases count as one too: that row has a user name and both tokens and still builds nothing.
TEST(AppContainerTest, CreationNeedsAUserNameAndBothTokens)
{
    struct Case {
        const char* name;
        std::optional<std::string> username;
        std::optional<std::string> access;
        std::optional<std::string> refresh;
        bool activityUseCases;
        bool built;
    };
    const std::vector<Case> cases{
        {"complete session", "ana@vexlo.test", "a", "r", true, true},
        {"no user name", std::nullopt, "a", "r", true, false},
        {"no access token", "ana@vexlo.test", std::nullopt, "r", true, false},
        {"no refresh token", "ana@vexlo.test", "a", std::nullopt, true, false},
        {"no activity use cases", "ana@vexlo.test", "a", "r", false, false},
    };
    // A new fixture for each row keeps tokens and a kept container from leaking into the next one,
    // where a kept container would be handed back and hide a refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContextFixture fixture;
        fixture.useCases.activityUseCases = c.activityUseCases;
        fixture.signIn(c.access, c.refresh);
        auto& states = fixture.context->managerStates();
        // The registry starts with one entry, so that finding it empty later proves the creation
        // cleared it.
        states.update(VexloDezedozStates::loading(RegisterReferences::history));
        int emissions = 0;
        // The sink is attached after the loading update, so that update is not itself among the
        // counted emissions.
        auto subscription = states.states.publisher().sink([&](const auto&) { ++emissions; });
        const auto container = fixture.context->createAppContainerIfNeeded(fixture.rider(c.username));
        EXPECT_EQ(container != nullptr, c.built);
        // The published container must match the returned one, which for a refused creation means
        // both are null.
        EXPECT_EQ(fixture.context->appContainer.get(), container);
        EXPECT_TRUE(states.states.get().empty()) << "the registry is emptied whether a container was built or not";
        EXPECT_EQ(emissions, 2);
        if (container) {
            EXPECT_NE(container->getActivityService(), nullptr);
        }
    }
}

// Sorts the container's getters into those that make a new object at each call and those that keep
// one for the session, then checks what a missing refresh token and a reset do to them.
TEST(AppContainerTest, KeptAndFreshObjects)
{
    ContextFixture fixture;
    fixture.signIn();
    const auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
    ASSERT_NE(container, nullptr);

    // Both results live until the end of the comparison, so two different addresses really mean
    // two objects.
    EXPECT_NE(container->getUseCasesContainer(), container->getUseCasesContainer());
    const auto useCases = container->getUseCasesContainer();
    // Holds the first object while the second is made. Were it released earlier, the second could
    // land at the same address and a fresh object would look like a kept one. A null first result
    // counts as a failure as well.
    const auto freshEachCall = [](const auto& make) {
        const auto first = make();
        return first != nullptr && make() != first;
    };
    EXPECT_TRUE(freshEachCall([&] { return useCases->getInstructorUseCase(); }));
    EXPECT_TRUE(freshEachCall([&] { return useCases->getMediaItemUseCasesContainer(); }));
    const auto provider = container->getActivityApiProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(provider, container->getActivityApiProvider());
    EXPECT_NE(container->getActivityCoreDataProvider(), container->getActivityCoreDataProvider());

    const auto week = container->weekMinutesService();
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(container->weekMinutesService(), week);
    // The catalogue's services outlive its screens: one set for the session.
    const auto catalogue = container->getListOfClassContainer();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(container->getListOfClassContainer(), catalogue);
    // The screen's dependencies must be the catalogue's own services and not copies, or two
    // openings of the list would not share filters and pages.
    const auto dependencies = catalogue->getListOfClassViewModelDependencies();
    EXPECT_EQ(dependencies.filtersService, catalogue->filtersService());
    EXPECT_EQ(dependencies.paginationService, catalogue->paginationServiceMedia());
    EXPECT_EQ(dependencies.mediaItemService, catalogue->mediaItemServiceListOfClass());

    // Tokens are read at each call: without a refresh token there is no provider any more.
    fixture.signIn("a", std::nullopt);
    EXPECT_EQ(container->getActivityApiProvider(), nullptr);
    // The use cases container is still made without a refresh token; only the activity part inside
    // it is refused.
    EXPECT_EQ(container->getUseCasesContainer()->getActivityUseCasesContainer(), nullptr);

    container->resetContainers();
    EXPECT_EQ(container->getActivityService(), nullptr);
    EXPECT_EQ(container->weekMinutesService(), nullptr) << "after a reset the service stays empty";
    EXPECT_NE(container->getListOfClassContainer(), catalogue) << "stopped and released";
}

// The device container and the light are built once and shared between screens, while the flags
// passed to `getListDevices` belong to each call. After a reset neither is built again.
TEST(AppContainerTest, TheDeviceContainerAndTheReadinessLight)
{
    ContextFixture fixture;
    fixture.signIn();
    const auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
    ASSERT_NE(container, nullptr);

    const auto devices = container->getDeviceContainer();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(container->getDeviceContainer(), devices);
    const auto first = devices->getListDevices(false, false);
    const auto second = devices->getListDevices(true, true);
    EXPECT_EQ(first.deviceManagerViewModel, second.deviceManagerViewModel) << "two screens, one view model";
    // The first call passed false for both flags, so true here shows that they are taken from the
    // call and not kept with the shared view model.
    EXPECT_TRUE(second.isModal && second.showClose);
    EXPECT_NE(devices->getListDeviceToForgetViewModel({}, nullptr), nullptr);

    const auto light = container->semaphoreService();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(container->semaphoreService(), light);

    container->resetContainers();
    EXPECT_EQ(container->semaphoreService(), nullptr) << "not built again after the reset";
    EXPECT_EQ(container->getDeviceContainer(), nullptr);
    // The test still owns the light after the reset. A subscription left alive would carry this
    // false status to it on the next run of the queue and move it to `notBluetooth`.
    fixture.deviceManager->bleCurrentStatus() = std::optional<bool>(false);
    fixture.run();
    EXPECT_NE(light->semaphoreState.get(), VexloDevices::SemaphoreService::States::notBluetooth)
        << "a stopped light follows nothing";
}

/// The feature containers the rider's container keeps: each is built at its first request and
/// the same one is handed out after, the activity container over the kept media item container;
/// the reset stops and releases them all and a reset container builds none again, while the
/// next rider's container builds its own.
TEST(AppContainerTest, KeptFeatureContainersLiveForTheSession)
{
    // The getters return different types. Converting each to `std::shared_ptr<void>` lets one
    // table hold them and keeps the shared ownership, so both identity and `use_count` remain
    // meaningful.
    struct Row {
        const char* name;
        std::function<std::shared_ptr<void>(AppContainer&)> get;
    };
    const std::vector<Row> rows{
        {"history", [](AppContainer& c) { return std::shared_ptr<void>(c.getHistoryContainer()); }},
        {"activity detail", [](AppContainer& c) { return std::shared_ptr<void>(c.getActivityContainer()); }},
        {"devices", [](AppContainer& c) { return std::shared_ptr<void>(c.getDeviceContainer()); }},
        {"media items", [](AppContainer& c) { return std::shared_ptr<void>(c.getMediaItemContainer()); }},
        {"class list", [](AppContainer& c) { return std::shared_ptr<void>(c.getListOfClassContainer()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row asks a new session for one kind of container, so the first request is the one
        // that builds it, except for what the session may build for its own needs.
        ContextFixture fixture;
        fixture.signIn();
        auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
        ASSERT_NE(container, nullptr);

        const auto kept = row.get(*container);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(row.get(*container), kept) << "kept";
        fixture.context->resetSession();
        // `container` is still held by the test at this point, so a count of 1 means the reset
        // itself released the kept object, not the destruction of its owner. A screen or
        // subscription that still owned it would show up here as 2 or more.
        EXPECT_EQ(kept.use_count(), 1) << "the container let it go";

        fixture.signIn();
        const auto next = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
        ASSERT_NE(next, nullptr);
        // The old container is alive, so a different address proves that the context made a new
        // one for the same rider.
        ASSERT_NE(next, container);
        const auto rebuilt = row.get(*next);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_NE(rebuilt, kept) << "the next session builds its own";
    }
}

// The activity container is asked for first, with no earlier request for the media item container,
// so it has to obtain what it needs by itself.
TEST(AppContainerTest, TheActivityContainerBuildsTheMediaItemContainerItUses)
{
    ContextFixture fixture;
    fixture.signIn();
    const auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
    ASSERT_NE(container, nullptr);
    const auto activities = container->getActivityContainer();
    ASSERT_NE(activities, nullptr);
    const auto media = container->getMediaItemContainer();
    EXPECT_NE(activities->getMediaItemService(), nullptr);
    EXPECT_EQ(container->getMediaItemContainer(), media) << "the one the activity container was built over";

    // A use case that loads an activity needs to know which one, so nullopt gives null rather than
    // an object that would fail when run.
    EXPECT_EQ(activities->getGetActivityUseCase(std::nullopt), nullptr) << "no address, no use case";

    const auto history = container->getHistoryContainer();
    ASSERT_NE(history, nullptr);
    // `fetchActivities` returns a reference, so the two addresses are compared to show that a
    // single object stands behind both calls.
    EXPECT_EQ(&history->fetchActivities(), &history->fetchActivities()) << "built once, then kept";
    EXPECT_NE(history->getHistoryViewModel(), history->getHistoryViewModel()) << "a new view model each time";
    // The history and the rider's container share one activity service, so a reset of that service
    // is seen by both.
    EXPECT_EQ(history->activityService(), container->getActivityService());

    container->resetContainers();
    EXPECT_EQ(container->getHistoryContainer(), nullptr);
    EXPECT_EQ(container->getActivityContainer(), nullptr);
}

/// A keyring whose first read lasts until the rider answers its unlock prompt.
class PromptingKeyring final : public VexloKeychain::KeychainBackend {
public:
    // A shared future lets more than one read wait for the same answer, and once the answer is
    // given later reads return at once.
    explicit PromptingKeyring(std::shared_future<void> answered) : m_answered(std::move(answered)) {}
    std::expected<std::vector<VexloKeychain::KeychainItem>, VexloKeychain::BackendError> loadAll() override
    {
        // Blocks the calling thread until the test answers. This works only because the keychain
        // reads on its own worker: on the main queue the wait would stop the test before it could
        // give the answer.
        m_answered.wait();
        return std::vector<VexloKeychain::KeychainItem>{};
    }
    // Writes report success without keeping anything, as the case looks only at when the keychain
    // becomes ready.
    std::expected<void, VexloKeychain::BackendError> store(const VexloKeychain::KeychainItem&) override { return {}; }
    std::expected<void, VexloKeychain::BackendError> remove(VexloKeychain::ItemClass,
                                                            const VexloKeychain::Attributes&) override
    {
        return {};
    }

private:
    std::shared_future<void> m_answered;
};

// The store becoming ready first shows that the main queue keeps running while the worker is
// blocked in `loadAll`. Only after `set_value` may the keychain report itself ready.
TEST(AppContextTest, TheKeychainIsReadyOnceTheKeyringsPromptIsAnsweredWhileTheMainQueueRunsOn)
{
    std::promise<void> answer;
    ContextFixture::Options options;
    // The storage takes ownership of the keyring, and the test keeps only the promise, which is
    // its one means of releasing the read.
    options.keychainStorage =
        VexloKeychain::KeychainStorage::make(std::make_unique<PromptingKeyring>(answer.get_future().share()));
    ContextFixture fixture(std::move(options));
    auto& context = *fixture.context;
    // No ASSERT before the answer: the context's end waits for the keychain's worker.
    EXPECT_TRUE(fixture.runUntil([&] { return context.persistentStoreIsReady.get(); }));
    EXPECT_FALSE(context.keychainIsReady.get()) << "told ready while the prompt is still up";
    answer.set_value();
    EXPECT_TRUE(fixture.runUntil([&] { return context.keychainIsReady.get(); }));
}

// Fills each piece of session state, resets, and expects it gone, with and without a rider's
// container. The second row shows that the clearing does not depend on a container being there to
// do it.
TEST(AppContextTest, ResetSessionEndsTheSession)
{
    for (const bool withContainer : {true, false}) {
        SCOPED_TRACE(withContainer ? "with a container" : "without a container");
        ContextFixture fixture;
        auto& context = *fixture.context;
        fixture.signIn();
        auto& authentication = context.authentication();
        const auto rider = fixture.rider("ana@vexlo.test");
        authentication.setUserId(rider->uuid());
        authentication.setUsername("ana@vexlo.test");
        // A weak pointer watches the container without owning it; a strong one would keep it alive
        // and `expired()` could never become true.
        std::weak_ptr<AppContainer> container;
        if (withContainer) {
            container = context.createAppContainerIfNeeded(rider);
            ASSERT_FALSE(container.expired());
        }
        bool parkedCancelled = false;
        // Stands for work that outlived the screen that started it: the closure runs on
        // cancellation, which is how the flag shows that the reset reached the parked
        // subscription.
        GlobalSubscribers::shared().add(Reactive::AnyCancellable([&] { parkedCancelled = true; }));
        context.managerStates().update(VexloDezedozStates::loading(RegisterReferences::dashboard));
        // Taken before the reset, so that the later comparison shows the same background context
        // surviving it.
        const auto background = context.backgroundContext();

        context.resetSession();
        // The tokens go on the keychain's writer, off the UI thread.
        fixture.flushKeychain();
        EXPECT_TRUE(parkedCancelled);
        EXPECT_EQ(context.appContainer.get(), nullptr);
        EXPECT_TRUE(container.expired()) << "the rider's container is released";
        EXPECT_TRUE(context.managerStates().states.get().empty());
        EXPECT_EQ(context.accessToken(), std::nullopt);
        EXPECT_EQ(context.refreshToken(), std::nullopt);
        EXPECT_EQ(authentication.userId(), std::nullopt);
        EXPECT_EQ(authentication.username(), std::nullopt);
        EXPECT_EQ(context.backgroundContext(), background) << "the background context outlives sessions";

        context.resetSession();
        EXPECT_EQ(context.appContainer.get(), nullptr) << "a second reset is harmless";
    }
}

// The program's end ends the session too: work kept beyond its starter (a discarded ride's
// deletion, a ride's upload, whose outcome may still be on its way at the quit) is cancelled
// while the states it reports into are there, and never reports into them once they are gone.
TEST(AppContextTest, ItsEndCancelsTheWorkKeptBeyondItsStarter)
{
    // The cancellation writes into the manager states, which belong to the context. The context
    // must therefore cancel the parked work before those states are destroyed, or the closure
    // would use a dead reference.
    ContextFixture fixture;
    auto& states = fixture.context->managerStates();
    bool cancelled = false;
    GlobalSubscribers::shared().add(Reactive::AnyCancellable([&] {
        // As a use case's cancellation reports.
        states.update(VexloDezedozStates::empty(RegisterReferences::inGame));
        cancelled = true;
    }));
    // Destroys the context alone, with no reset beforehand, so its own end has to do the
    // cancelling.
    fixture.context.reset();
    EXPECT_TRUE(cancelled);
}

// Covers two directions: a reset of the service cancels work parked with the application, and a
// reset of the session cancels uploads the service began.
TEST(AppContextTest, TheActivityServiceSharesTheApplicationWideSubscriptions)
{
    ContextFixture fixture;
    auto& context = *fixture.context;
    fixture.signIn();
    const auto rider = fixture.rider("ana@vexlo.test");
    bool parkedCancelled = false;
    GlobalSubscribers::shared().add(Reactive::AnyCancellable([&] { parkedCancelled = true; }));
    const auto container = context.createAppContainerIfNeeded(rider);
    ASSERT_NE(container, nullptr);
    const auto service = container->getActivityService();
    ASSERT_NE(service, nullptr);

    // The service's reset reaches the application-wide work it started from.
    service->reset();
    EXPECT_TRUE(parkedCancelled);

    // The session's reset reaches the uploads the service started itself.
    service->uploadOrUpdate(VexloContainer::Activity::create(context.mainObjectContext()), "launcScreen");
    // Zero before the reset proves the upload was still running, so the 1 that follows can only
    // come from the session's end.
    EXPECT_EQ(*fixture.useCases.cancelledUploads, 0);
    context.resetSession();
    EXPECT_EQ(*fixture.useCases.cancelledUploads, 1);
}

// The user name goes with the session, unless the sign-out kept it (with the password) for the
// biometric re-login: then every later reset keeps it, until a sign-out says otherwise.
TEST(AppContextTest, ResetsKeepTheUserNameOnlyWhileTheSignOutKeptItForTheReLogin)
{
    // Both rounds share one context on purpose. The first leaves the name kept across two resets;
    // the second sets it again with `kept` false and expects nullopt, which shows that the earlier
    // choice does not stick.
    ContextFixture fixture;
    auto& context = *fixture.context;
    auto& authentication = context.authentication();
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept for the re-login" : "not kept");
        authentication.setUsername("ana@vexlo.test");
        context.keepUsernameForReLogin(kept);
        context.resetSession();
        context.resetSession(); // the start-up's own reset, when the signed-out state follows
        EXPECT_EQ(authentication.username(), kept ? std::optional<std::string>("ana@vexlo.test") : std::nullopt);
    }
}

// A keychain controller is made for each call, while the background context is kept. The two
// accessors for the manager states must lead to the same object, or a state set through one would
// be missed through the other.
TEST(AppContextTest, FreshAndKeptViews)
{
    ContextFixture fixture;
    auto& context = *fixture.context;
    EXPECT_NE(context.keychainController(), context.keychainController());
    EXPECT_NE(context.getUserUseCasesContainer(), nullptr);
    EXPECT_EQ(context.backgroundContext(), context.backgroundContext());
    EXPECT_EQ(&context.getManagerStates(), &context.managerStates());
}

} // namespace
} // namespace VexloContainers

namespace VexloContainers {
namespace {

// Without tokens the refresh and profile use cases are null, yet logout is still there, so a rider
// can sign out of a session that has already lost its tokens.
TEST(SessionUseCasesTest, TheSessionUseCasesRunOverTheRealContext)
{
    ContextFixture fixture;
    auto& context = *fixture.context;
    SessionUseCases session(
        std::make_shared<VexloUseCases::UserUseCasesContainerImpl>(context, context.mainScheduler()));
    EXPECT_EQ(session.getRefreshTokenUseCase(), nullptr) << "no tokens, no refresh";
    EXPECT_EQ(session.getGetProfileUseCase(), nullptr);
    EXPECT_NE(session.getLogoutUseCase(), nullptr);

    // The access token is deliberately not a JWT, so no expiry can be read from it.
    fixture.signIn("not-a-jwt", "refresh");
    context.authentication().setUsername("ana@vexlo.test");
    const auto refresh = session.getRefreshTokenUseCase();
    ASSERT_NE(refresh, nullptr);
    EXPECT_NE(session.getGetProfileUseCase(), nullptr);
    // A token whose expiry cannot be read is renewed first: the step ends either way, never
    // waiting for ever.
    bool ended = false;
    // The case accepts a failure, a finish or a value, because only the ending matters. The
    // subscription is kept in a variable so that it lasts until one of them arrives.
    auto subscription = refresh->execute().sink([&](const Reactive::Completion<StartUpError>&) { ended = true; },
                                                [&](const Reactive::Void&) { ended = true; });
    ASSERT_TRUE(fixture.runUntil([&] { return ended; }));
}

} // namespace
} // namespace VexloContainers
