/*
 * Runs StartAppUseCase over fake use cases and a virtual scheduler, so time limits pass without
 * real waiting. Tests swap a fake step's outcome publisher, or remove the fake, and then compare
 * the order of the steps asked for with the completions, failures and logouts that follow. The
 * fakes have to be arranged before run(), because run() executes the chain and drains the
 * fixture's queue before it returns. After that a test moves things on by advancing the scheduler
 * or by sending through a subject it kept.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "Shell/StartAppUseCase.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using namespace std::chrono_literals;
using VexloContainers::StartUpError;
using VexloContainers::testing::ContextFixture;
using Step = Reactive::AnyPublisher<Reactive::Void, StartUpError>;

// Just has no failure of its own, so setFailureType gives it the StartUpError that Step asks for.
Step done()
{
    return Reactive::Just(Reactive::Void{}).setFailureType<StartUpError>();
}
Step failed(bool authentication)
{
    // The flag decides what the cases below expect: failed(true) ends in one logout, failed(false)
    // in none.
    return Reactive::Fail<Reactive::Void, StartUpError>(StartUpError{"step failed", authentication});
}
/// A step that never answers.
Step silent()
{
    // Nobody keeps a handle to this subject, so neither a value nor a completion can be sent, and
    // a chain waiting on it ends only by its time limit.
    return Reactive::PassthroughSubject<Reactive::Void, StartUpError>();
}

/// A signed-in rider with a container, and a start-up over it.
struct StartUp {
    ContextFixture fixture;
    // Weak, so the test does not keep the container alive itself; expired() can then show that a
    // sign-out released it.
    std::weak_ptr<VexloContainers::AppContainer> container;
    int completions = 0;
    std::vector<StartUpError> failures;

    StartUp()
    {
        fixture.signIn();
        container = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
        // A constructor cannot use the ASSERT macros, which return, so a failed check is recorded
        // and the test goes on.
        EXPECT_FALSE(container.expired());
    }

    // The caller has to hold the returned use case for as long as it expects reports. The
    // callbacks capture this StartUp, so it must outlive the use case's work.
    std::shared_ptr<StartAppUseCase> run()
    {
        auto useCase = std::make_shared<StartAppUseCase>(container.lock(), &fixture.scheduler);
        useCase->execute([this] { ++completions; }, [this](const StartUpError& error) { failures.push_back(error); });
        fixture.run();
        return useCase;
    }
};

TEST(StartAppUseCaseTest, StartUpOutcomes)
{
    struct Case {
        const char* name;
        std::function<void(VexloContainers::testing::FakeUseCases&)> arrange;
        // A step that was asked and then failed is listed too; a step whose fake was removed is
        // not.
        std::vector<std::string> ran;
        int completions;
        int logouts;
        std::size_t failures;
        // Virtual time to let pass after run(). Zero suits the chains that end in the first drain;
        // the silent steps need 20 s to reach the time limit.
        Dispatch::Duration wait = 0s;
    };
    // A missing use case is expected to count like a refused session: one failure and one logout,
    // just as failed(true) gives.
    const std::vector<Case> cases{
        {"signed-in start", [](auto&) {}, {"refresh", "profile", "instructors", "removal"}, 1, 0, 0},
        {"no rider session to refresh", [](auto& u) { u.refresh = nullptr; }, {}, 0, 1, 1},
        {"refresh refused", [](auto& u) { u.refresh->outcome = failed(true); }, {"refresh"}, 0, 1, 1},
        // Only a session that cannot go on signs the rider out; the rest keeps it for a retry.
        {"refresh cannot reach the service", [](auto& u) { u.refresh->outcome = failed(false); }, {"refresh"}, 0, 0, 1},
        {"refresh never answers", [](auto& u) { u.refresh->outcome = silent(); }, {"refresh"}, 0, 0, 1, 20s},
        {"profile refused (401/403)",
         [](auto& u) { u.profile->outcome = failed(true); },
         {"refresh", "profile"},
         0,
         1,
         1},
        {"profile download fails on the network",
         [](auto& u) { u.profile->outcome = failed(false); },
         {"refresh", "profile"},
         0,
         0,
         1},
        {"no profile use case", [](auto& u) { u.profile = nullptr; }, {"refresh"}, 0, 1, 1},
        {"instructors fail",
         [](auto& u) { u.instructors->outcome = failed(false); },
         {"refresh", "profile", "instructors"},
         0,
         0,
         1},
        {"instructors refused (401/403)",
         [](auto& u) { u.instructors->outcome = failed(true); },
         {"refresh", "profile", "instructors"},
         0,
         1,
         1},
        {"removal fails",
         [](auto& u) { u.removal->outcome = failed(false); },
         {"refresh", "profile", "instructors", "removal"},
         0,
         0,
         1},
        {"no activity use cases", [](auto& u) { u.removal = nullptr; }, {"refresh", "profile", "instructors"}, 0, 1, 1},
        {"chain never ends",
         [](auto& u) { u.instructors->outcome = silent(); },
         {"refresh", "profile", "instructors"},
         0,
         0,
         1,
         20s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartUp startUp;
        c.arrange(startUp.fixture.useCases);
        // Held in a variable through the advance below; if it were dropped here, the silent cases
        // would report no failure.
        const auto useCase = startUp.run();
        startUp.fixture.scheduler.advance(c.wait);
        EXPECT_EQ(startUp.fixture.useCases.order, c.ran);
        EXPECT_EQ(startUp.completions, c.completions);
        EXPECT_EQ(startUp.fixture.useCases.logouts, c.logouts);
        EXPECT_EQ(startUp.failures.size(), c.failures);
        if (c.logouts > 0) {
            EXPECT_EQ(startUp.fixture.context->appContainer.get(), nullptr) << "signed out";
            // The use case is still held at this point, so this also requires that it keeps no
            // strong reference to a container that was signed out.
            EXPECT_TRUE(startUp.container.expired());
        }
    }
}

TEST(StartAppUseCaseTest, TheRemovalStepIsMadeOnTheMainQueueWhereverTheInstructorsArrive)
{
    // The instructors arrive on the thread that stored them; the removal's use cases read the
    // rider on the main context, so they are made on the main queue's next turn, not there.
    StartUp startUp;
    // The test keeps the subject so that it can answer from a thread of its own choosing, after
    // run() has returned.
    Reactive::PassthroughSubject<Reactive::Void, StartUpError> instructors;
    startUp.fixture.useCases.instructors->outcome = instructors;
    const auto useCase = startUp.run();
    ASSERT_EQ(startUp.fixture.useCases.order, (std::vector<std::string>{"refresh", "profile", "instructors"}));
    std::thread storing([&instructors] {
        instructors.send(Reactive::Void{});
        instructors.send(Reactive::Completion<StartUpError>::finished());
    });
    // Joining first puts both sends before the checks below, so the order list is not read while
    // the other thread may touch it.
    storing.join();
    EXPECT_EQ(startUp.fixture.useCases.order.size(), 3U) << "nothing made on the storing thread";
    startUp.fixture.run();
    EXPECT_EQ(startUp.fixture.useCases.order.back(), "removal");
    EXPECT_EQ(startUp.completions, 1);
}

TEST(StartAppUseCaseTest, TheTimeLimitRunsFromTheChainsStart)
{
    for (const auto& [delay, completed] : {std::pair{19s, true}, std::pair{21s, false}}) {
        SCOPED_TRACE(delay.count());
        StartUp startUp;
        auto& useCases = startUp.fixture.useCases;
        // The earlier steps answer at once, so the delay on the last one is the length of the
        // whole chain: 19 s ends in time, 21 s does not.
        useCases.removal->outcome = done().delay(delay, startUp.fixture.scheduler);
        const auto useCase = startUp.run();
        EXPECT_EQ(startUp.completions, 0);
        // Goes past both the limit and the delayed answer, so an answer due at 21 s gets its
        // chance and still must not count as a completion.
        startUp.fixture.scheduler.advance(30s);
        EXPECT_EQ(startUp.completions, completed ? 1 : 0);
        EXPECT_EQ(startUp.failures.size(), completed ? 0U : 1U);
        EXPECT_EQ(useCases.logouts, 0) << "a slow start keeps the session";
    }
}

TEST(StartAppUseCaseTest, AUseCaseThatIsGoneReportsNothing)
{
    StartUp startUp;
    startUp.fixture.useCases.profile->outcome = silent();
    // Drops the test's only reference while the chain waits for the profile. The 30 s that follow
    // pass the limit at which a living use case would report a failure.
    startUp.run().reset();
    startUp.fixture.scheduler.advance(30s);
    EXPECT_EQ(startUp.completions, 0);
    EXPECT_EQ(startUp.fixture.useCases.logouts, 0);
    EXPECT_TRUE(startUp.failures.empty());
}

} // namespace
} // namespace VexloShell
