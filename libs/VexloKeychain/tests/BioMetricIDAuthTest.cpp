// The device owner's authentication over a private system bus: polkit (python-dbusmock's polkitd
// template) and fprintd (our mock) as the machine offers them, each outcome with its text and
// the thread it reaches the caller on; the probe's answers; the reuse of a success; the rider's
// prompt; the action file installed with the program.

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/AnyCancellable.h"
#include "VexloKeychain/BioMetricIDAuth.h"
#include "support/DeviceOwnerBus.h"
#include "support/MainLoop.h"

namespace VexloKeychain {
namespace {

using namespace std::chrono_literals;
using testing::DeviceOwnerBus;

constexpr const char* kReader = "Vexlo Test Reader";

enum class Thread { main, bus, caller };

const char* name(Thread thread)
{
    switch (thread) {
    case Thread::main:
        return "the main queue";
    case Thread::bus:
        return "the bus thread";
    case Thread::caller:
        return "the caller, at once";
    }
    return "";
}

/// What one press of the button got back.
struct Answer {
    bool arrived = false;
    std::optional<std::string> text;
    Thread thread = Thread::bus;
};

class BioMetricIDAuthTest : public ::testing::Test {
public:
    /// Waits for the context's first answers from the bus.
    void waitForAnswers(const BioMetricIDAuth& auth)
    {
        std::atomic<bool> answered{false};
        auto token = auth.answers().sink([&](const DeviceOwnerAnswers&) {
            answered = true;
            wake();
        });
        ASSERT_TRUE(m_main.runUntil([&] { return answered.load(); }));
    }

    /// Presses: the answer as it arrives, and on which thread.
    std::shared_ptr<Answer> press(const BioMetricIDAuth& auth)
    {
        auto answer = std::make_shared<Answer>();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        const auto test = std::this_thread::get_id();
        auth.authenticateUser([answer, returned, test, this](std::optional<std::string> text) {
            std::lock_guard guard(m_mutex);
            answer->text = std::move(text);
            answer->thread = std::this_thread::get_id() != test ? Thread::bus
                             : returned->load()                 ? Thread::main
                                                                : Thread::caller;
            answer->arrived = true;
            wake();
        });
        returned->store(true);
        return answer;
    }

    bool arrived(const std::shared_ptr<Answer>& answer)
    {
        return m_main.runUntil([&] {
            std::lock_guard guard(m_mutex);
            return answer->arrived;
        });
    }

    /// Waits until the reader waits for the finger: what the prompt shows.
    std::optional<AwaitedFinger> awaitFinger(const BioMetricIDAuth& auth)
    {
        std::optional<AwaitedFinger> awaited;
        auto token = auth.context()->awaitedFinger().sink([&](const std::optional<AwaitedFinger>& value) {
            std::lock_guard guard(m_mutex);
            if (value) {
                awaited = value;
            }
            wake();
        });
        EXPECT_TRUE(m_main.runUntil([&] {
            std::lock_guard guard(m_mutex);
            return awaited.has_value();
        }));
        std::lock_guard guard(m_mutex);
        return awaited;
    }

    /// The rider's finger on the reader once the prompt names it.
    void fingerOn(DeviceOwnerBus& bus, const std::string& reader, const BioMetricIDAuth& auth, const char* result)
    {
        EXPECT_EQ(awaitFinger(auth), AwaitedFinger{kReader}) << "the prompt names the reader";
        bus.finger(reader, result);
    }

    void advance(Dispatch::Duration by) { m_main.advance(by); }
    /// Once `calls` calls wait for their answers, their time limits pass.
    void advancePastLimits(std::size_t calls, Dispatch::Duration by)
    {
        ASSERT_TRUE(m_main.runUntilWaiting(calls));
        m_main.advance(by);
    }

protected:
    /// Work of another thread reached the test: its loop looks again.
    static void wake()
    {
        Dispatch::DispatchQueue::main().async([] {});
    }

    testing::MainLoop m_main;
    std::mutex m_mutex;
};

/// One way the machine answers a press.
/// What reaches the caller: the text (none for a success) and the thread.
struct Reached {
    std::optional<std::string> text;
    Thread thread;
};

using Machine = std::function<void(DeviceOwnerBus&, std::string& reader)>;
using Pressed =
    std::function<void(BioMetricIDAuthTest&, DeviceOwnerBus&, const std::string& reader, const BioMetricIDAuth&)>;

/// One way the machine answers a press.
struct OutcomeRow {
    const char* name;
    DeviceOwnerBus::Services services;
    /// The machine before the first question: polkit's answers, the reader.
    Machine machine;
    /// What the probe found.
    DeviceOwnerAnswers probed;
    /// The services stop answering before the press.
    bool frozen;
    /// What happens once the button is pressed: the rider's finger or answer, the time passing.
    Pressed pressed;
    Reached reached;
    /// How often the reader was let go (once for each claim it granted).
    std::size_t releases;
};

const DeviceOwnerAnswers fingerprint{true, BiometricType::touchID};
const DeviceOwnerAnswers passwordOnly{true, BiometricType::none};
const DeviceOwnerAnswers unavailable{false, BiometricType::none};
const DeviceOwnerBus::Services both{};
const DeviceOwnerBus::Services onlyFprintd{.polkit = false, .fprintd = true};
const DeviceOwnerBus::Services neither{.polkit = false, .fprintd = false};

void readerWithFinger(DeviceOwnerBus& bus, std::string& reader)
{
    reader = bus.addReader(kReader, {"right-index-finger"});
}

void noReader(DeviceOwnerBus&, std::string&) {}

void readerWithoutFingers(DeviceOwnerBus& bus, std::string&)
{
    bus.addReader(kReader, {});
}

/// A reader with a finger that answers `method` with fprintd's `error`.
Machine readerRefusing(const char* method, const char* error)
{
    return [method, error](DeviceOwnerBus& bus, std::string& reader) {
        readerWithFinger(bus, reader);
        bus.fprintdRefuses(reader, method, error);
    };
}

/// No reader; polkit answers its check `answer`.
Machine polkitAnswering(const char* answer)
{
    return [answer](DeviceOwnerBus& bus, std::string&) { bus.polkitAnswers(answer); };
}

void polkitWithoutAction(DeviceOwnerBus& bus, std::string& reader)
{
    bus.polkitKnowsAction(false);
    readerWithFinger(bus, reader);
}

void nothing(BioMetricIDAuthTest&, DeviceOwnerBus&, const std::string&, const BioMetricIDAuth&) {}

/// The reader's result for the finger the prompt asks for.
Pressed finger(const char* result)
{
    return [result](BioMetricIDAuthTest& test, DeviceOwnerBus& bus, const std::string& reader,
                    const BioMetricIDAuth& auth) { test.fingerOn(bus, reader, auth, result); };
}

/// The rider's answer to the prompt once it names the reader.
Pressed prompt(void (LocalAuthenticationContext::*answer)())
{
    return [answer](BioMetricIDAuthTest& test, DeviceOwnerBus&, const std::string&, const BioMetricIDAuth& auth) {
        EXPECT_EQ(test.awaitFinger(auth), AwaitedFinger{kReader});
        ((*auth.context()).*answer)();
    };
}

/// The bus's time limit passes while a call waits for an answer.
void callUnanswered(BioMetricIDAuthTest& test, DeviceOwnerBus&, const std::string&, const BioMetricIDAuth&)
{
    test.advancePastLimits(1, 6s);
}

/// The prompt waits a minute and more for the finger.
void noFinger(BioMetricIDAuthTest& test, DeviceOwnerBus&, const std::string&, const BioMetricIDAuth& auth)
{
    ASSERT_TRUE(test.awaitFinger(auth));
    test.advance(61s);
}

Reached says(std::optional<std::string> text, Thread thread)
{
    return {std::move(text), thread};
}

const std::string failed = "There was a problem verifying your identity.";
const std::string notAvailable = "Face ID/Touch ID is not available.";
const std::string notConfigured = "Face ID/Touch ID may not be configured";
const std::string noPolicy = "Touch ID not available";

} // namespace

TEST_F(BioMetricIDAuthTest, EachAnswerOfTheMachineReachesTheCallerWithItsTextOnItsThread)
{
    using enum Thread;
    const std::vector<OutcomeRow> rows{
        {"a matching finger", both, readerWithFinger, fingerprint, false, finger("verify-match"), says({}, main), 1},
        {"a finger that does not match", both, readerWithFinger, fingerprint, false, finger("verify-no-match"),
         says(failed, bus), 1},
        {"the prompt's Cancel", both, readerWithFinger, fingerprint, false, prompt(&LocalAuthenticationContext::cancel),
         says("You pressed cancel.", bus), 1},
        {"the password instead", both, readerWithFinger, fingerprint, false,
         prompt(&LocalAuthenticationContext::fallBack), says("You pressed password.", bus), 1},
        {"the reader gone before its claim", both, readerRefusing("Claim", "NoSuchDevice"), fingerprint, false, nothing,
         says(notAvailable, bus), 0},
        {"the reader disconnected while it waits", both, readerWithFinger, fingerprint, false,
         finger("verify-disconnected"), says(notAvailable, bus), 1},
        {"no finger enrolled any more", both, readerRefusing("VerifyStart", "NoEnrolledPrints"), fingerprint, false,
         nothing, says("Face ID/Touch ID is not set up.", bus), 1},
        {"a reader without fingers: the password through the agent", both, readerWithoutFingers, passwordOnly, false,
         nothing, says({}, main), 0},
        {"no reader: the password through the agent", both, noReader, passwordOnly, false, nothing, says({}, main), 0},
        {"no reader and no agent", both, polkitAnswering("no-agent"), passwordOnly, false, nothing,
         says(notAvailable, bus), 0},
        {"no reader, the agent's dialog dismissed", both, polkitAnswering("dismissed"), passwordOnly, false, nothing,
         says("You pressed cancel.", bus), 0},
        {"no reader, the password refused", both, polkitAnswering("refused"), passwordOnly, false, nothing,
         says(failed, bus), 0},
        {"fprintd without polkit", onlyFprintd, readerWithFinger, unavailable, false, nothing, says(noPolicy, caller),
         0},
        {"polkit without the program's action", both, polkitWithoutAction, unavailable, false, nothing,
         says(noPolicy, caller), 0},
        {"neither service", neither, noReader, unavailable, false, nothing, says(noPolicy, caller), 0},
        {"the services stop answering before the press", both, readerWithFinger, fingerprint, true, callUnanswered,
         says(notConfigured, bus), 0},
        {"no finger within the time limit", both, readerWithFinger, fingerprint, false, noFinger,
         says(notConfigured, bus), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DeviceOwnerBus bus(row.services);
        ASSERT_TRUE(bus.isRunning());
        std::string reader;
        row.machine(bus, reader);
        const BioMetricIDAuth auth;
        waitForAnswers(auth);
        EXPECT_EQ(auth.canEvaluatePolicy(), row.probed.canEvaluatePolicy);
        EXPECT_EQ(auth.biometricType(), row.probed.biometryType);

        if (row.frozen) {
            bus.freeze();
        }
        const auto answer = press(auth);
        if (row.reached.thread == Thread::caller) {
            EXPECT_TRUE(answer->arrived) << "answered before returning";
        }
        row.pressed(*this, bus, reader, auth);
        ASSERT_TRUE(arrived(answer));
        EXPECT_EQ(answer->text, row.reached.text);
        EXPECT_EQ(answer->thread, row.reached.thread) << "arrived on " << name(answer->thread);
        bus.thaw();
        if (!reader.empty()) {
            EXPECT_EQ(bus.fprintdCalls(reader, "Release").size(), row.releases) << "the reader let go";
        }
    }
}

TEST_F(BioMetricIDAuthTest, AVerificationClaimsVerifiesAnyFingerAndLetsTheReaderGo)
{
    DeviceOwnerBus bus({});
    ASSERT_TRUE(bus.isRunning());
    const auto reader = bus.addReader(kReader, {"left-thumb"});
    const BioMetricIDAuth auth;
    waitForAnswers(auth);
    const auto answer = press(auth);
    fingerOn(bus, reader, auth, "verify-match");
    ASSERT_TRUE(arrived(answer));
    EXPECT_EQ(answer->text, std::nullopt);
    const auto starts = bus.fprintdCalls(reader, "VerifyStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].at(0).get<std::string>(), "any");
    EXPECT_EQ(bus.fprintdCalls(reader, "Claim").size(), 1u);
    EXPECT_EQ(bus.fprintdCalls(reader, "VerifyStop").size(), 1u);
    EXPECT_EQ(bus.fprintdCalls(reader, "Release").size(), 1u);
}

TEST_F(BioMetricIDAuthTest, ASuccessIsTrustedForTheReuseDurationWithoutAskingAgain)
{
    DeviceOwnerBus bus({});
    ASSERT_TRUE(bus.isRunning());
    const auto reader = bus.addReader(kReader, {"right-index-finger"});
    const BioMetricIDAuth auth;
    EXPECT_EQ(auth.context()->touchIDAuthenticationAllowableReuseDuration(), 180.0);
    waitForAnswers(auth);
    auto first = press(auth);
    fingerOn(bus, reader, auth, "verify-match");
    ASSERT_TRUE(arrived(first));

    m_main.advance(179s);
    auto trusted = press(auth);
    ASSERT_TRUE(arrived(trusted));
    EXPECT_EQ(trusted->text, std::nullopt);
    EXPECT_EQ(trusted->thread, Thread::main);
    EXPECT_EQ(bus.fprintdCalls(reader, "Claim").size(), 1u) << "trusted without the reader";

    m_main.advance(2s);
    auto asked = press(auth);
    fingerOn(bus, reader, auth, "verify-no-match");
    ASSERT_TRUE(arrived(asked));
    EXPECT_EQ(asked->text, "There was a problem verifying your identity.");
    EXPECT_EQ(bus.fprintdCalls(reader, "Claim").size(), 2u);
}

TEST_F(BioMetricIDAuthTest, TheProbeThatGetsNoAnswerLeavesNoPolicy)
{
    DeviceOwnerBus bus({});
    ASSERT_TRUE(bus.isRunning());
    bus.addReader(kReader, {"right-index-finger"});
    bus.freeze();
    const BioMetricIDAuth auth;
    EXPECT_EQ(auth.biometricType(), BiometricType::none) << "nothing known before the bus answers";
    std::atomic<bool> answered{false};
    auto token = auth.answers().sink([&](const DeviceOwnerAnswers&) {
        answered = true;
        Dispatch::DispatchQueue::main().async([] {});
    });
    // The time limits run on the main queue's clock: the answers come when they pass.
    advancePastLimits(2, 4s);
    EXPECT_FALSE(answered.load());
    m_main.advance(2s);
    ASSERT_TRUE(m_main.runUntil([&] { return answered.load(); }));
    EXPECT_FALSE(auth.canEvaluatePolicy());
    EXPECT_EQ(auth.biometricType(), BiometricType::none);
    const auto answer = press(auth);
    EXPECT_TRUE(answer->arrived);
    EXPECT_EQ(answer->text, "Touch ID not available");
}

TEST(PolicyActionFileTest, DeclaresTheActionTheAuthenticatorChecksWithTheAccountsOwnPassword)
{
    std::ifstream file(VEXLO_POLICY_FILE);
    ASSERT_TRUE(file);
    const std::string policy((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(policy.find("<action id=\"" + std::string(BioMetricIDAuth::policyAction) + "\">"), std::string::npos);
    for (const auto* when : {"allow_any", "allow_inactive", "allow_active"}) {
        EXPECT_NE(policy.find(std::string("<") + when + ">auth_self</" + when + ">"), std::string::npos) << when;
    }
}

} // namespace VexloKeychain
