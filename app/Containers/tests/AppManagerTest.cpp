/*
 * Checks what the application manager does at start-up: loading the store, switching Bluetooth on,
 * watching controllers, restoring saved devices and checking the version. Each case builds a
 * `ContextFixture`, whose construction starts the manager, and then reads the context's published
 * flags or the log of messages sent to the recording binding. Results arrive on later turns, so
 * the main queue, or a virtual background scheduler, is run before they are read. Options given to
 * the fixture replace the version service, the controller or the background scheduler.
 */
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "TestSupport/TemporaryFolder.h"
#include "VexloContainer/ManagerContainer.h"
#include "support/ContextFixture.h"

namespace VexloContainers {
namespace {

using testing::ContextFixture;

// Codes passed to the binding's `protocolCallback`: the first two are events, the third the
// protocol they concern. The same 0 appears as the argument in `addProtocol(0)`.
constexpr int kEnabled = 0;
constexpr int kDisabled = 1;
constexpr int kBluetooth = 0;

// Position of the first exact match, or -1 when there is none. Since -1 is smaller than a real
// position, callers that compare order check for presence first.
std::ptrdiff_t indexOf(const std::vector<std::string>& messages, const std::string& message)
{
    const auto found = std::ranges::find(messages, message);
    return found == messages.end() ? -1 : found - messages.begin();
}

// Matches by prefix, so a call is counted whatever its arguments are.
std::size_t countOf(const std::vector<std::string>& messages, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(messages, [&](const std::string& message) { return message.starts_with(prefix); }));
}

// The text is compared byte for byte as well as by content. `ordered_json` keeps keys as written,
// where the plain `json` type would sort them and the dump could not equal the text.
TEST(AppManagerTest, TheBluetoothParametersAreTheTwoKnownBikes)
{
    const std::string text(AppManagerImpl::knownDevicesParameters);
    EXPECT_EQ(text.size(), 240U);
    const auto document = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(document.dump(), text) << "compact, keys in order";
    ASSERT_EQ(document.size(), 1U);
    const auto& devices = document.at("KnownDevices");
    ASSERT_EQ(devices.size(), 2U);
    EXPECT_EQ(devices[0].dump(), R"({"displayName":"Bodytone SMB1 V2","BTLENameBeginning":"SMB1-",)"
                                 R"("simulationSupported":"true","ergSupported":"true"})");
    // The support flags are strings and not booleans: the V2 entry has "true" and the V3 entry an
    // empty string.
    EXPECT_EQ(devices[1].dump(), R"({"displayName":"Bodytone SMB1 V3","BTLENameBeginning":"SMB1V3-",)"
                                 R"("simulationSupported":"","ergSupported":""})");
}

// The case makes no call of its own: what it reads was done by the fixture's construction and its
// one run of the queue.
TEST(AppManagerTest, StartUpLoadsTheStoreAndSwitchesBluetoothOnALaterTurn)
{
    ContextFixture fixture;
    // The fixture ran the main queue once; a context made now shows the flags at construction.
    auto& context = *fixture.context;
    EXPECT_TRUE(context.persistentStoreIsReady.get());
    // Checking is true before anyone has asked for the version, so the start-up counts as pending
    // until `getVersion` has ended.
    EXPECT_TRUE(context.checkingVersion.get());
    EXPECT_FALSE(context.needUpdate.get());
    EXPECT_FALSE(context.errorNotReachibility.get());
    EXPECT_EQ(context.persistentStoreError.get(), std::nullopt);
    ASSERT_NE(context.mainObjectContext(), nullptr);
    EXPECT_EQ(context.mainObjectContext()->name(), "Main Context");

    const auto messages = fixture.binding->messages();
    const auto timeout = indexOf(messages, "setScanningTimeout(20000000)");
    const auto bluetoothOn = indexOf(messages, "addProtocol(0)");
    // A missing message gives -1, which would satisfy the order check below by itself, so both
    // positions are confirmed first.
    ASSERT_GE(timeout, 0);
    ASSERT_GE(bluetoothOn, 0);
    EXPECT_LT(timeout, bluetoothOn) << "the time-out is set before Bluetooth is switched on";

    // The base addresses of the environment selected are written on every start.
    EXPECT_EQ(fixture.defaults->string("k_BASE_URL").value_or(""), "http://127.0.0.1:8080");
    EXPECT_TRUE(fixture.defaults->string("k_BASE_URL_KEY_CLOAK").has_value());
}

TEST(AppManagerTest, BluetoothIsSwitchedOnOffTheMainQueue)
{
    // Declared before the fixture, so it outlives the subscriptions that the fixture's end still
    // hands to it.
    Dispatch::VirtualTimeScheduler background;
    ContextFixture::Options options;
    options.background = &background;
    // Held by pointer so the fixture can be destroyed in mid-test, leaving the scheduler to run
    // the work that its end queued.
    auto fixture = std::make_unique<ContextFixture>(options);
    fixture->run();
    // The adapter probe waits on D-Bus: the main queue only sets the time-out.
    EXPECT_GE(indexOf(fixture->binding->messages(), "setScanningTimeout(20000000)"), 0);
    EXPECT_EQ(indexOf(fixture->binding->messages(), "addProtocol(0)"), -1);
    background.runUntilIdle();
    EXPECT_GE(indexOf(fixture->binding->messages(), "addProtocol(0)"), 0);
    // The subscriptions made on the background queue are let go there.
    fixture.reset();
    background.runUntilIdle();
}

TEST(AppManagerTest, GameControllersAreWatchedFromTheStart)
{
    struct CountingController final : VexloDevices::GameControllerWatcher {
        int starts = 0;
        void start() override { ++starts; }
    };
    // The test shares ownership of the controller, so it can read the count and compare the
    // address the context hands out.
    auto controller = std::make_shared<CountingController>();
    ContextFixture::Options options;
    options.gameController = controller;
    ContextFixture fixture(options);
    EXPECT_EQ(controller->starts, 1);
    EXPECT_EQ(fixture.context->gameController(), controller.get());
}

TEST(AppManagerTest, StoreFlagTurnsTrueOnlyOnALaterTurn)
{
    ContextFixture fixture;
    auto& manager = fixture.context->appManagerImpl();
    VexloContainer::ManagerContainer other("other");
    // Start-up has already set the flag to true. Putting it back to false makes the second load's
    // change visible.
    manager.persistentStoreIsReady = false;
    manager.loadPersistentStore(other);
    EXPECT_FALSE(fixture.context->persistentStoreIsReady.get()) << "never inside the call";
    fixture.run();
    EXPECT_TRUE(fixture.context->persistentStoreIsReady.get());
}

TEST(AppManagerTest, AStoreThatCannotLoadIsAnErrorStateNotAWait)
{
    TestSupport::TemporaryFolder folder;
    // A path below a regular file can never become a folder, so the store has nowhere to be
    // created and the load must fail.
    const auto notAFolder = folder.path() / "file";
    {
        // The stream is a temporary, closed at the end of this statement, so the file exists
        // before the fixture tries the path.
        std::ofstream(notAFolder) << "x";
    }
    ContextFixture fixture(ContextFixture::Options{notAFolder / "store", false, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_FALSE(fixture.context->persistentStoreIsReady.get());
    ASSERT_TRUE(fixture.context->persistentStoreError.get().has_value());
    EXPECT_FALSE(fixture.context->persistentStoreError.get()->empty());
}

// Only the first reported state decides. On, off, on restores once, at the first event; off, then
// on restores nothing, because the first known state was off. Without saved preferences even an on
// at launch sends no restore.
TEST(AppManagerTest, SavedDevicesComeBackOnceWhenTheFirstKnownBluetoothStateIsOn)
{
    struct Case {
        const char* name;
        std::vector<int> events; // protocol events reported, in order
        bool saved;              // preferences stored under the key
        std::size_t restores;
    };
    const std::vector<Case> cases{
        {"on at launch", {kEnabled}, true, 1},
        {"on, off and on again", {kEnabled, kDisabled, kEnabled}, true, 1},
        {"off at launch, switched on later", {kDisabled, kEnabled}, true, 0},
        {"off only", {kDisabled}, true, 0},
        {"state never known", {}, true, 0},
        {"nothing saved", {kEnabled}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContextFixture fixture;
        if (c.saved) {
            (void)fixture.defaults->set("VXCommPreferences", std::string(R"({"fileVersion":"1.0","Devices":[]})"));
        }
        // Drops what start-up logged, so the count below covers only the messages caused by this
        // row's events.
        fixture.binding->clearMessages();
        for (const int event : c.events) {
            fixture.binding->delegate()->protocolCallback(event, kBluetooth);
            // Running the queue after each event delivers the states one at a time, in order, as
            // separate turns.
            fixture.run();
        }
        EXPECT_EQ(countOf(fixture.binding->messages(), "loadUserPreferences("), c.restores);
    }
}

/// A version service whose answer the test gives.
struct ScriptedVersionService final : ControlOfVersionService {
    // What the next `checkVersion` returns. Left as nullopt, it plays a service that cannot form a
    // request.
    std::optional<Reactive::AnyPublisher<bool, VersionCheckError>> answer;
    std::vector<std::string> asked;
    std::optional<Reactive::AnyPublisher<bool, VersionCheckError>> checkVersion(const std::string& version) override
    {
        asked.push_back(version);
        return answer;
    }
};

// Whatever happens, checking ends; only an answer of true asks for an update. A missing service, a
// missing request and a failure all let the start-up go on.
TEST(AppManagerTest, VersionCheckOutcomes)
{
    struct Case {
        const char* name;
        bool service;
        std::optional<Reactive::AnyPublisher<bool, VersionCheckError>> answer;
        bool needUpdate;
    };
    const std::vector<Case> cases{
        {"no service", false, std::nullopt, false},
        {"no request can be formed", true, std::nullopt, false},
        {"the check failed", true, Reactive::Fail<bool, VersionCheckError>(VersionCheckError{"offline"}), false},
        {"no update", true, Reactive::Just(false).setFailureType<VersionCheckError>(), false},
        {"update required", true, Reactive::Just(true).setFailureType<VersionCheckError>(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = std::make_shared<ScriptedVersionService>();
        service->answer = c.answer;
        ContextFixture::Options options;
        if (c.service) {
            options.versionService = [service] { return service; };
        }
        ContextFixture fixture(options);
        fixture.context->appManager().getVersion();
        fixture.run();
        EXPECT_FALSE(fixture.context->checkingVersion.get());
        EXPECT_EQ(fixture.context->needUpdate.get(), c.needUpdate);
        if (c.service) {
            // Comparing the whole list proves one question was asked, with the installed version.
            EXPECT_EQ(service->asked, std::vector<std::string>{"1.0.0"});
        }
    }
}

// Two checks overlap, with the subjects letting the test decide when each answers. The second
// `getVersion` must drop the first subscription, or an outdated answer could force an update or
// end the checking early.
TEST(AppManagerTest, ASecondCheckReplacesTheFirst)
{
    auto service = std::make_shared<ScriptedVersionService>();
    Reactive::PassthroughSubject<bool, VersionCheckError> first;
    Reactive::PassthroughSubject<bool, VersionCheckError> second;
    ContextFixture::Options options;
    options.versionService = [service] { return service; };
    ContextFixture fixture(options);
    auto& manager = fixture.context->appManager();

    // The service returns whatever `answer` holds at the call, so changing it between the calls
    // gives each check its own subject.
    service->answer = first.eraseToAnyPublisher();
    manager.getVersion();
    service->answer = second.eraseToAnyPublisher();
    manager.getVersion();
    EXPECT_TRUE(fixture.context->checkingVersion.get());
    // True would set `needUpdate` and the completion would end the checking if the first check
    // were still listened to.
    first.send(true);
    first.send(Reactive::Completion<VersionCheckError>::finished());
    fixture.run();
    EXPECT_FALSE(fixture.context->needUpdate.get()) << "the first check's handlers no longer run";
    EXPECT_TRUE(fixture.context->checkingVersion.get());
    // The second check is live, so its answer and completion are what finally end the checking.
    second.send(false);
    second.send(Reactive::Completion<VersionCheckError>::finished());
    fixture.run();
    EXPECT_FALSE(fixture.context->checkingVersion.get());
}

} // namespace
} // namespace VexloContainers
