#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/CombinedNetworkPath.h"
#include "Domain/FileLog.h"
#include "Domain/LogManager.h"
#include "Domain/LogRedaction.h"
#include "Domain/Monitor.h"
#include "LogCentral/LogMessage.h"
#include "LogCentral/Logger.h"
#include "VexloPlayer/LogIdentifier.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using LogCentral::LogLevel;
using LogCentral::LogMessage;

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileLogTest, EntriesAreAppendedOnePerLine)
{
    VexloContainer::testing::TemporaryFolder folder;
    const auto logFolder = folder.path() / "data";
    {
        FileLog log(logFolder);
        log.addMessage(LogMessage("/src/A.cpp", "f()", "first", LogLevel::info, "Log"));
        log.addMessage(LogMessage("/src/A.cpp", "g()", "two\nlines", LogLevel::error, "Log"));
        EXPECT_EQ(log.readLogFile(), "\nLog - info: func f() - first\nLog - error: func g() - two\\nlines");
    }
    // A second sink on the same file appends after what is there.
    FileLog again(logFolder);
    again.addMessage(LogMessage("A.cpp", "h()", "third", LogLevel::debug, "Log"));
    EXPECT_EQ(again.readLogFile(),
              "\nLog - info: func f() - first\nLog - error: func g() - two\\nlines\nLog - debug: func h() - third");
    EXPECT_EQ(FileLog::rotationSize, 5U * 1024U * 1024U);
}

TEST(FileLogTest, TheLogAndItsFolderAreTheRidersAlone)
{
    const mode_t umaskBefore = ::umask(022);
    VexloContainer::testing::TemporaryFolder folder;
    const auto logFolder = folder.path() / "data" / "VexloDezedoz";
    {
        FileLog log(logFolder);
        log.addMessage(LogMessage("A.cpp", "f()", "first", LogLevel::info, "Log"));
        EXPECT_FALSE(log.readLogFile().empty());
    }
    using std::filesystem::perms;
    const auto modeOf = [](const auto& path) { return std::filesystem::status(path).permissions() & perms::all; };
    EXPECT_EQ(modeOf(logFolder), perms::owner_all);
    EXPECT_EQ(modeOf(logFolder / FileLog::fileName), perms::owner_read | perms::owner_write);

    // A log an earlier version left readable is narrowed at the next entry.
    std::filesystem::permissions(logFolder, perms(0755));
    std::filesystem::permissions(logFolder / FileLog::fileName, perms(0644));
    {
        FileLog log(logFolder);
        log.addMessage(LogMessage("A.cpp", "f()", "second", LogLevel::info, "Log"));
        (void)log.readLogFile();
    }
    EXPECT_EQ(modeOf(logFolder), perms::owner_all);
    EXPECT_EQ(modeOf(logFolder / FileLog::fileName), perms::owner_read | perms::owner_write);
    ::umask(umaskBefore);
}

TEST(FileLogTest, AFullFileIsRotatedKeepingOneOldFile)
{
    VexloContainer::testing::TemporaryFolder folder;
    FileLog log(folder.path(), 100);
    const std::string text(30, 'x'); // each entry: 1 + 24 + 30 bytes
    for (int index = 0; index < 5; ++index) {
        log.addMessage(LogMessage("A.cpp", "f()", text + std::to_string(index), LogLevel::info, "Log"));
    }
    const auto current = log.readLogFile();
    EXPECT_EQ(current, "\nLog - info: func f() - " + text + "4");
    const auto old = fileText(folder.path() / FileLog::oldFileName);
    EXPECT_EQ(old, "\nLog - info: func f() - " + text + "3");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "log.txt.2"));

    log.addMessage(LogMessage("A.cpp", "f()", std::string(FileLog::maximumEntry * 2, 'y'), LogLevel::info, "Log"));
    EXPECT_LT(log.readLogFile().size(), FileLog::maximumEntry + 64);
}

TEST(FileLogTest, NoSecretOrAddressReachesTheFile)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    const std::vector<Case> cases{
        {"Authorization: Bearer abc.def-ghi", "Authorization: <redacted>"},
        {"sent Bearer abc123 to server", "sent Bearer <token> to server"},
        {"token eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJ4In0.c2lnbmF0dXJl end", "token <token> end"},
        {R"({"password": "hunter 2", "username": "x"})", R"({"password": <redacted>, "username": "x"})"},
        {"grant_type=password&password=s3cret&client_id=a", "grant_type=password&password=<redacted>&client_id=a"},
        {"refresh_token=abc&x=1", "refresh_token=<redacted>&x=1"},
        {"user rider@vexlo.test signed in", "user <e-mail> signed in"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
        {"line\r\nbreak", "line\\r\\nbreak"},
        {"Finished getInstructor", "Finished getInstructor"},
        // A quote escaped inside a value does not end it; nor does a blank end a value of words.
        {R"({"password": "a\"b c", "user": 1})", R"({"password": <redacted>, "user": 1})"},
        {"password='hunter 2' next=1", "password=<redacted> next=1"},
        {"{'client_secret': 'x y'}", "{'client_secret': <redacted>}"},
        {"password: correct horse battery staple", "password: <redacted>"},
        {"secret=two words;kept=1", "secret=<redacted>;kept=1"},
        // What a sign-in sends besides passwords and tokens.
        {"code=SplxlOBeZQQYbYS6WxSbIA&state=af0ifjsldkj&code_verifier=dBjftJeZ4CVP",
         "code=<redacted>&state=<redacted>&code_verifier=<redacted>"},
        {R"({"code": "abc", "state": "xyz"})", R"({"code": <redacted>, "state": <redacted>})"},
        {"vexlofitness://login?code=abc&state=xyz", "vexlofitness://login?code=<redacted>&state=<redacted>"},
        {"Cookie: session=abc; theme=dark", "Cookie: <redacted>"},
        {"Set-Cookie: id=a3fWa; Path=/; HttpOnly", "Set-Cookie: <redacted>"},
        {"X-Api-Key: k-123", "X-Api-Key: <redacted>"},
        {"api_key=k-123&page=2", "api_key=<redacted>&page=2"},
        // Names with a digit, short names of a password, and a token named as a scheme.
        {"Password2=hunter2&user=x", "Password2=<redacted>&user=x"},
        {"token2=abc;next=1", "token2=<redacted>;next=1"},
        {R"({"password1": "s3cret", "user": 1})", R"({"password1": <redacted>, "user": 1})"},
        {"pwd=s3cret&user=x", "pwd=<redacted>&user=x"},
        {"passcode: 1234", "passcode: <redacted>"},
        {"Authorization: AccessToken SECRET", "Authorization: <redacted>"},
        {"sent AccessToken SECRET to server", "sent AccessToken <token> to server"},
        {"refresh_token abc-123, then", "refresh_token <token>, then"},
        // Words that are no parameters stay.
        {"the token expired at 10:00", "the token expired at 10:00"},
        {"area2 code 3: ok", "area2 code 3: ok"},
        {"HTTP status code: 404, state: connected", "HTTP status code: 404, state: connected"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(LogRedaction::redacted(testCase.text), testCase.kept) << testCase.text;
    }
}

struct RecordingSink final : LogCentral::Logging {
    std::mutex mutex;
    std::vector<std::string> lines;
    void addMessage(const LogMessage& message) override
    {
        const std::scoped_lock lock(mutex);
        lines.push_back(message.description());
    }
    std::size_t count()
    {
        const std::scoped_lock lock(mutex);
        return lines.size();
    }
};

TEST(LogManagerTest, DeviceLinesAreForwardedAtTheirLevelOnceEnabled)
{
    auto sink = std::make_shared<RecordingSink>();
    LogCentral::Logger::addLogging(sink);
    LogManager manager;
    LogManager::setup();
    manager.onLogReceived(LogManager::DeviceLogLevel::warning, "dropped");

    LogManager::enableAllLevels();
    LogManager::enableAllBundleIdentifiers();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The enabling runs on the global queue: send until the filters let a line through.
    while (sink->count() == 0 && std::chrono::steady_clock::now() < deadline) {
        LogCentral::Logger::info("probe", __FILE__, "test", LogManager::deviceBundleIdentifier);
        std::this_thread::yield();
    }
    ASSERT_GT(sink->count(), 0U);
    const auto before = sink->count();
    manager.onLogReceived(LogManager::DeviceLogLevel::error, "motor stalled");
    while (sink->count() == before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(sink->count(), before + 1);
    EXPECT_EQ(sink->lines.back(), "VExlo.VexloConnDevice - error: func onLogReceived(level:text:) - motor stalled");

    // The player logs its playback rebuilds under an identifier of its own, turned on with the rest.
    LogCentral::Logger::debug("rebuilt", __FILE__, "test", VexloPlayer::logIdentifier);
    ASSERT_EQ(sink->count(), before + 2) << "the player's lines are written";
    EXPECT_EQ(sink->lines.back(), "VexloPlayer - debug: func test - rebuilt");
}

struct ScriptedPath final : NetworkPathSource {
    std::function<void(const NetworkPath&)> handler;
    void start(std::function<void(const NetworkPath&)> value) override { handler = std::move(value); }
};

TEST(MonitorTest, PathsBecomeStatusesOnTheMainQueue)
{
    VexloContainer::testing::StoreFixture store; // binds the main queue to virtual time
    auto source = std::make_unique<ScriptedPath>();
    auto* path = source.get();
    auto monitor = std::make_shared<Monitor>(std::move(source), Dispatch::DispatchQueue::main());
    monitor->start();
    EXPECT_EQ(monitor->status.get(), NetworkStatus::connected);
    std::vector<NetworkStatus> seen;
    auto watch = monitor->status.publisher().sink([&](const NetworkStatus& status) { seen.push_back(status); });
    seen.clear();

    using Reason = NetworkPath::UnsatisfiedReason;
    const std::vector<std::pair<NetworkPath, NetworkStatus>> cases{
        {{false, Reason::notAvailable}, NetworkStatus::disconnected},
        {{false, Reason::cellularDenied}, NetworkStatus::cellularDenied},
        {{false, Reason::wifiDenied}, NetworkStatus::wifiDenied},
        {{false, Reason::localNetworkDenied}, NetworkStatus::disconnected},
        {{false, Reason::other}, NetworkStatus::disconnected},
        {{true, Reason::wifiDenied}, NetworkStatus::connected},
        {{true, Reason::notAvailable}, NetworkStatus::connected},
    };
    for (const auto& [update, status] : cases) {
        path->handler(update);
    }
    EXPECT_TRUE(seen.empty());
    store.runMainLoop();
    std::vector<NetworkStatus> expected;
    for (const auto& testCase : cases) {
        expected.push_back(testCase.second);
    }
    EXPECT_EQ(seen, expected);

    path->handler({false, Reason::wifiDenied});
    monitor.reset();
    store.runMainLoop();
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_EQ(networkStatus("wifiDenied"), NetworkStatus::wifiDenied);
    EXPECT_EQ(networkStatus("WIFIDENIED"), std::nullopt);
    EXPECT_EQ(rawValue(NetworkStatus::localNetworkDenied), "localNetworkDenied");
}

TEST(MonitorTest, WithoutABackendThePathIsReachable)
{
    VexloContainer::testing::StoreFixture store;
    auto monitor = std::make_shared<Monitor>(std::make_unique<AlwaysReachablePath>(), Dispatch::DispatchQueue::main());
    monitor->status = NetworkStatus::disconnected;
    monitor->start();
    store.runMainLoop();
    EXPECT_EQ(monitor->status.get(), NetworkStatus::connected);
}

TEST(CombinedNetworkPathTest, UsableOnlyWhileEverySourceSaysSo)
{
    using Reason = NetworkPath::UnsatisfiedReason;
    auto system = std::make_unique<ScriptedPath>();
    auto service = std::make_unique<ScriptedPath>();
    auto* systemPath = system.get();
    auto* servicePath = service.get();
    std::vector<std::unique_ptr<NetworkPathSource>> sources;
    sources.push_back(std::move(system));
    sources.push_back(std::move(service));
    CombinedNetworkPath combined(std::move(sources));
    std::vector<NetworkPath> seen;
    combined.start([&](const NetworkPath& path) { seen.push_back(path); });

    // Each row: which source reports, what it reports, what the combination then says.
    struct Step {
        ScriptedPath* source;
        NetworkPath reported;
        NetworkPath combined;
    };
    const std::vector<Step> steps{
        // A source that has not reported yet counts as usable.
        {servicePath, {true}, {true}},
        {servicePath, {false, Reason::notAvailable}, {false, Reason::notAvailable}},
        // The first refusing source (in the order given) names the reason.
        {systemPath, {false, Reason::wifiDenied}, {false, Reason::wifiDenied}},
        {systemPath, {true}, {false, Reason::notAvailable}},
        {servicePath, {true}, {true}},
    };
    for (const auto& step : steps) {
        step.source->handler(step.reported);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().satisfied, step.combined.satisfied);
        if (!step.combined.satisfied) {
            EXPECT_EQ(seen.back().unsatisfiedReason, step.combined.unsatisfiedReason);
        }
    }
    EXPECT_EQ(seen.size(), steps.size());
}

} // namespace
} // namespace VexloDomain
