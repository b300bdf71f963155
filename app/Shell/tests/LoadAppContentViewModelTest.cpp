/*
 * Checks how the start-up model chooses between the launch animation, the sign-in screens, a
 * failure with its retry, and the shell. Tests prepare what the store and keychain hold and how
 * the profile download answers, then start the model and move a virtual clock. Two results are
 * compared: the application state, which the model and the tests both change, and the content on
 * screen, which also waits for the launch animation to finish. Several tests run past the launch
 * fallback on purpose, since that is the step that can reset a session.
 */
#include <expected>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Foundation/NotificationCenter.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "Shell/AppState.h"
#include "Shell/LoadAppContentViewModel.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloKeychain/KeychainBackend.h"
#include "VexloKeychain/KeychainStorage.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::testing::ContextFixture;
using Content = LoadAppContentViewModel::Content;

// Holds one start-up under test. The model is declared last and so destroyed first, while the
// context, state and scheduler it was built on still exist.
struct Gate {
    ContextFixture fixture;
    AppStateAction appState;
    std::unique_ptr<LoadAppContentViewModel> model;

    // Kept apart from construction so that a test can first fill the store, sign in or replace a
    // use case.
    void make() { model = std::make_unique<LoadAppContentViewModel>(*fixture.context, appState, fixture.scheduler); }
    /// The view comes on screen with its launch animation.
    void show()
    {
        // The model is started before the animation is announced, then the queued work runs. The
        // clock does not move here, so the fallback cannot be what changed the state.
        model->start();
        model->launchShown();
        fixture.run();
    }
    // Moves the virtual clock, then runs the work that is due, so a check right after it sees the
    // outcome.
    void advance(std::chrono::milliseconds by)
    {
        fixture.scheduler.advance(by);
        fixture.run();
    }
};

TEST(LoadAppContentViewModelTest, StartsFromWhatTheStoreAndKeychainHold)
{
    struct Case {
        const char* name;
        bool rider;
        bool tokens;
        AppState afterStart;
        AppState afterFallback;
        Content content;
    };
    // Only the row with both a rider and tokens settles at once. The others stay at loading until
    // the fallback: tokens without a rider, for example, go from loading to notLogged and lose
    // their tokens.
    const Case cases[] = {
        {"signed-in rider", true, true, AppState::profileFilled, AppState::profileFilled, Content::shell},
        {"no rider", false, false, AppState::loading, AppState::notLogged, Content::signIn},
        {"tokens without a rider", false, true, AppState::loading, AppState::notLogged, Content::signIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        if (c.rider) {
            (void)gate.fixture.rider("rider@vexlo.test");
        }
        // The rider and the tokens are in place before the model is made, as they would be at a
        // real launch.
        if (c.tokens) {
            gate.fixture.signIn();
        }
        gate.make();
        gate.show();
        EXPECT_EQ(gate.appState.state.get(), c.afterStart);
        // The shell never replaces a launch animation that is still running.
        EXPECT_NE(gate.model->content.get(), Content::shell);
        // Finished before the clock moves: the signed-in row could not reach the shell otherwise,
        // as its content stays on the animation.
        gate.model->launchFinished();
        gate.advance(LoadAppContentViewModel::launchFallback);
        EXPECT_EQ(gate.appState.state.get(), c.afterFallback);
        EXPECT_EQ(gate.model->content.get(), c.content);
        if (c.content == Content::signIn) {
            // The fallback's reset clears the keychain.
            EXPECT_FALSE(gate.fixture.context->accessToken().has_value());
            EXPECT_EQ(gate.fixture.context->appContainer.get(), nullptr);
        } else {
            // Fatal when null, because the next line reads the user through this pointer.
            ASSERT_NE(gate.fixture.context->appContainer.get(), nullptr);
            EXPECT_EQ(gate.model->user.get(), gate.fixture.context->appContainer.get()->user());
        }
    }
}

TEST(LoadAppContentViewModelTest, ProfileDownloadOutcomes)
{
    struct Case {
        const char* name;
        bool hasUseCase;
        bool fails;
        AppState expected;
        int logouts;
    };
    // A row that fails must also have the use case, because the outcome is set through the pointer
    // that the other setting clears.
    const Case cases[] = {
        {"no profile use case", false, false, AppState::notLogged, 0},
        // The session's sign-out, then the sign-in screens.
        {"refused download", true, true, AppState::notLogged, 1},
        {"downloaded", true, false, AppState::profileFilled, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        gate.fixture.signIn();
        if (!c.hasUseCase) {
            gate.fixture.useCases.profile = nullptr;
        }
        if (c.fails) {
            // The second value is true here and goes with one logout; the 503 test below passes
            // false and expects the session to be kept.
            gate.fixture.useCases.profile->outcome = Reactive::Fail<Reactive::Void, VexloContainers::StartUpError>(
                VexloContainers::StartUpError{"refused", true});
        }
        (void)gate.fixture.rider("rider@vexlo.test");
        gate.make();
        gate.show();
        // The launch fallback has not been reached, so a logout counted here comes from the
        // download's answer.
        EXPECT_EQ(gate.fixture.useCases.logouts, c.logouts);
        EXPECT_EQ(gate.appState.state.get(), c.expected);
    }
}

// Right after a sign-in there is no stored profile to fall back on: the failure is shown with
// its retry, and neither it nor the launch fallback signs the kept session out.
TEST(LoadAppContentViewModelTest, AFailedDownloadWithoutAStoredProfileOffersItsRetryAndKeepsTheSession)
{
    Gate gate;
    gate.fixture.signIn();
    // The same object serves the first run and the retry, so its outcome can be swapped between
    // them and its runs add up.
    auto& profile = *gate.fixture.useCases.profile;
    profile.outcome = Reactive::Fail<Reactive::Void, VexloContainers::StartUpError>(
        VexloContainers::StartUpError{"the service answered 503", false});
    gate.make();
    gate.show();
    // Posted after the model has started, since a notification reaches those already observing and
    // is not kept for later ones.
    Foundation::NotificationCenter::defaultCenter().post(std::string(VexloAuth::notificationLoginSuccess));
    gate.fixture.run();
    // One run, from the notification: with tokens but no stored rider, the start itself did not
    // begin a download.
    EXPECT_EQ(profile.runs, 1);
    EXPECT_EQ(gate.model->content.get(), Content::failure);

    gate.advance(LoadAppContentViewModel::launchFallback);
    EXPECT_EQ(gate.model->content.get(), Content::failure) << "the fallback leaves a kept session";
    EXPECT_EQ(gate.fixture.useCases.logouts, 0);
    EXPECT_TRUE(gate.fixture.context->accessToken().has_value());

    // The answer is changed before the retry asks again. Just cannot fail, so its failure type is
    // set to match the one the use case publishes.
    profile.outcome = Reactive::Just(Reactive::Void{}).setFailureType<VexloContainers::StartUpError>();
    gate.model->retry();
    gate.fixture.run();
    EXPECT_EQ(profile.runs, 2);
    EXPECT_EQ(gate.appState.state.get(), AppState::profileFilled);
    // Compared with failure instead of the shell, because this test does not report the animation
    // as finished.
    EXPECT_NE(gate.model->content.get(), Content::failure);
}

// Mend: a profile download that does not answer ends at its bound as a lost connection does,
// instead of the launch fallback signing the session out under it: with a stored profile the
// shell follows, right after a sign-in the failure with its retry. A late answer changes nothing.
TEST(LoadAppContentViewModelTest, AProfileDownloadThatDoesNotAnswerEndsAtItsBoundAndKeepsTheSession)
{
    struct Case {
        const char* name;
        bool storedProfile;
        AppState expected;
        Content content;
    };
    // The animation is not finished in either row, so the stored profile is seen as profileFilled
    // in the state while the content is still launch. Without a stored profile the state stays at
    // gettingProfile and the content alone tells of the failure.
    const Case cases[] = {
        {"at start, with the stored profile", true, AppState::profileFilled, Content::launch},
        {"right after a sign-in", false, AppState::gettingProfile, Content::failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        gate.fixture.signIn();
        if (c.storedProfile) {
            (void)gate.fixture.rider("rider@vexlo.test");
        }
        // Publishes nothing until the test sends, which stands for a request still waiting for its
        // answer.
        Reactive::PassthroughSubject<Reactive::Void, VexloContainers::StartUpError> slow;
        auto& profile = *gate.fixture.useCases.profile;
        profile.outcome = slow.eraseToAnyPublisher();
        gate.make();
        gate.show();
        // With a stored profile the start begins the download by itself; without one it takes the
        // sign-in notification.
        if (!c.storedProfile) {
            Foundation::NotificationCenter::defaultCenter().post(std::string(VexloAuth::notificationLoginSuccess));
            gate.fixture.run();
        }
        EXPECT_EQ(gate.appState.state.get(), AppState::gettingProfile);
        // The limit is approached in two steps: one second short of it nothing may have changed,
        // and the second step lands exactly on it.
        gate.advance(LoadAppContentViewModel::profileTimeLimit - std::chrono::seconds(1));
        EXPECT_EQ(gate.appState.state.get(), AppState::gettingProfile) << "still within the bound";
        gate.advance(std::chrono::seconds(1));
        EXPECT_EQ(gate.appState.state.get(), c.expected);
        EXPECT_EQ(gate.model->content.get(), c.content);
        gate.advance(LoadAppContentViewModel::launchFallback);
        EXPECT_EQ(gate.model->content.get(), c.content) << "the fallback leaves the kept session";
        EXPECT_EQ(gate.fixture.useCases.logouts, 0);
        EXPECT_TRUE(gate.fixture.context->accessToken().has_value());
        // Sent long after the limit. In the sign-in row an answer still listened to would move the
        // state on from gettingProfile.
        slow.send(Reactive::Void{});
        gate.fixture.run();
        EXPECT_EQ(gate.appState.state.get(), c.expected) << "the late answer was let go";
        // Neither the limit nor the fallback starts another download by itself.
        EXPECT_EQ(profile.runs, 1);
    }
}

TEST(LoadAppContentViewModelTest, ADuplicateStateIsHandledOnce)
{
    Gate gate;
    gate.make();
    gate.show();
    gate.appState.changeState(AppState::notLogged);
    gate.fixture.run();
    // The new tokens serve as a marker: they are stored after the first notLogged was handled, so
    // a second handling would clear them.
    gate.fixture.signIn();
    // A second notLogged is dropped before the handler: the tokens stored since stay.
    gate.appState.changeState(AppState::notLogged);
    gate.fixture.run();
    EXPECT_TRUE(gate.fixture.context->accessToken().has_value());
}

/// A keyring the rider would not unlock, or one the session does not offer at all.
class UnreadableKeyring final : public VexloKeychain::KeychainBackend {
public:
    // The status is the reason reported for the failed read, and it is what the rows of the test
    // below vary.
    explicit UnreadableKeyring(VexloKeychain::KeychainStatus status) : m_status(status) {}
    std::expected<std::vector<VexloKeychain::KeychainItem>, VexloKeychain::BackendError> loadAll() override
    {
        return std::unexpected(VexloKeychain::BackendError{m_status, "unreadable"});
    }
    std::expected<void, VexloKeychain::BackendError> store(const VexloKeychain::KeychainItem&) override
    {
        // Marks the test as failed but returns success, so the model carries on and the remaining
        // checks still run.
        ADD_FAILURE() << "nothing is written to a keyring that could not be read";
        return {};
    }
    std::expected<void, VexloKeychain::BackendError> remove(VexloKeychain::ItemClass,
                                                            const VexloKeychain::Attributes&) override
    {
        ADD_FAILURE() << "nothing is removed from a keyring that could not be read";
        return {};
    }

private:
    VexloKeychain::KeychainStatus m_status;
};

TEST(LoadAppContentViewModelTest, AKeyringLeftLockedShowsTheSignInAndKeepsTheStoredSessionForTheNextStart)
{
    struct Case {
        const char* name;
        VexloKeychain::KeychainStatus status;
        bool sessionKept;
    };
    // A refused or cancelled prompt may succeed next time, so the session is kept. Where no
    // keyring exists its tokens cannot come back, so the session is dropped.
    const Case cases[] = {
        {"its prompt refused", VexloKeychain::KeychainStatus::interactionNotAllowed, true},
        {"its prompt cancelled", VexloKeychain::KeychainStatus::authFailed, true},
        {"no keyring at all: a session without tokens is over", VexloKeychain::KeychainStatus::notAvailable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContextFixture::Options options;
        // The keyring has to go in when the context is built, which is why this test makes its own
        // fixture instead of using Gate.
        options.keychainStorage = VexloKeychain::KeychainStorage::make(std::make_unique<UnreadableKeyring>(c.status));
        ContextFixture fixture(std::move(options));
        (void)fixture.rider("rider@vexlo.test");
        // The stored username is the trace of the session here; whether it outlives the fallback
        // is what the last check reads.
        fixture.context->authentication().setUsername("rider@vexlo.test");
        // Without its tokens the profile download cannot be made.
        fixture.useCases.profile = nullptr;
        AppStateAction appState;
        LoadAppContentViewModel model(*fixture.context, appState, fixture.scheduler);
        model.start();
        model.launchShown();
        fixture.run();
        model.launchFinished();
        fixture.scheduler.advance(LoadAppContentViewModel::launchFallback);
        fixture.run();
        // The same screen in the three rows; what sets them apart is the username checked next.
        EXPECT_EQ(model.content.get(), Content::signIn);
        EXPECT_EQ(fixture.context->username().has_value(), c.sessionKept);
    }
}

TEST(LoadAppContentViewModelTest, TheShellWaitsForAFullLaunchAnimation)
{
    Gate gate;
    (void)gate.fixture.rider("rider@vexlo.test");
    gate.fixture.signIn();
    gate.make();
    gate.show();
    ASSERT_EQ(gate.appState.state.get(), AppState::profileFilled);
    EXPECT_EQ(gate.model->content.get(), Content::launch) << "the animation is still running";
    // No container is offered while the animation covers the screen, even though the state already
    // says the profile is filled.
    EXPECT_EQ(gate.model->shownContainer(), nullptr);
    gate.model->launchFinished();
    // Read without running the scheduler: the content must change within the launchFinished call
    // itself.
    EXPECT_EQ(gate.model->content.get(), Content::shell);
    EXPECT_EQ(gate.model->shownContainer(), gate.fixture.context->appContainer.get());
    // A new showing of the animation takes the shell back until it has run again.
    gate.model->launchShown();
    EXPECT_FALSE(gate.model->isLaunchFinished.get());
    EXPECT_EQ(gate.model->content.get(), Content::launch);
    gate.model->launchFinished();
    EXPECT_EQ(gate.model->content.get(), Content::shell);
}

// A download that starts again behind the shown shell (a second sign-in
// notification) keeps the shell up, with the same container, instead of building it anew.
TEST(LoadAppContentViewModelTest, ADownloadAgainWhileTheShellShowsKeepsTheShell)
{
    Gate gate;
    (void)gate.fixture.rider("rider@vexlo.test");
    gate.fixture.signIn();
    gate.make();
    gate.show();
    gate.model->launchFinished();
    ASSERT_EQ(gate.model->content.get(), Content::shell);
    // Compared again after the second download, to show that the container was kept and not
    // replaced by an equal one.
    const auto shown = gate.model->shownContainer();
    int changes = 0;
    // The subscription is held to the end of the test so that it keeps counting; the counter is
    // declared before it and so outlives it.
    auto counting = gate.model->content.publisher().sink([&changes](const Content&) { ++changes; });
    // Set back to zero so that a value delivered on subscribing does not count as a change.
    changes = 0;
    // Starts the profile download again, as a second sign-in notification would, while the shell
    // is showing.
    gate.appState.changeState(AppState::userNotExistButLogged);
    gate.fixture.run();
    EXPECT_EQ(gate.model->content.get(), Content::shell);
    EXPECT_EQ(gate.model->shownContainer(), shown);
    // Comparing the content before and after would miss a shell taken down and put back in
    // between; the count does not.
    EXPECT_EQ(changes, 0) << "the shell was never taken down";

    // Signing out still leaves the shell for the sign-in screens.
    gate.appState.changeState(AppState::notLogged);
    gate.fixture.run();
    // Keeping the shell applies to a repeated download and must not hold back a real sign-out.
    EXPECT_EQ(gate.model->content.get(), Content::signIn);
}

} // namespace
} // namespace VexloShell
