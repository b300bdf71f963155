#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CommsLog.h"
#include "CommsLogger.h"
#include "support/FakeProtocol.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

namespace {

class LineSink final : public ILoggerDelegate {
public:
    void writeLog(int level, const std::string& text) override
    {
        m_written.notify([&] { lines.emplace_back(level, text); });
    }
    std::vector<std::pair<int, std::string>> take()
    {
        std::lock_guard guard(m_written.mutex());
        return std::exchange(lines, {});
    }
    /// Waits until a line holding `text` has come (and is kept for `take`).
    bool waitFor(std::string_view text)
    {
        return m_written.waitFor([&] {
            return std::ranges::any_of(lines,
                                       [&](const auto& line) { return line.second.find(text) != std::string::npos; });
        });
    }

private:
    test::Signal m_written;
    std::vector<std::pair<int, std::string>> lines; // guarded by m_written
};

bool contains(const std::vector<std::pair<int, std::string>>& lines, std::string_view text)
{
    return std::ranges::any_of(lines, [&](const auto& line) { return line.second.find(text) != std::string::npos; });
}

/// Whether `text` has the shape `shape`, where '#' stands for one digit and '*' for one or more.
bool hasShape(std::string_view text, std::string_view shape)
{
    std::size_t t = 0;
    for (char s : shape) {
        if (s == '#' || s == '*') {
            if (t >= text.size() || text[t] < '0' || text[t] > '9') {
                return false;
            }
            ++t;
            while (s == '*' && t < text.size() && text[t] >= '0' && text[t] <= '9') {
                ++t;
            }
        } else if (t >= text.size() || text[t++] != s) {
            return false;
        }
    }
    return t == text.size();
}

/// The library's logger as a facade sets it up, with the lines going to a sink.
class CommsLoggerTest : public ::testing::Test {
protected:
    CommsLoggerTest()
    {
        VXCommDeviceOptions options;
        options.clock = std::make_shared<VirtualClock>();
        comms = std::make_unique<VXCommDevice>(std::move(options));
    }
    void install() { comms->setLogDelegate(sink); }

    std::shared_ptr<LineSink> sink = std::make_shared<LineSink>();
    std::unique_ptr<VXCommDevice> comms;
};

TEST_F(CommsLoggerTest, LineFollowsThePatternWithLevelLetterAndLineFeed)
{
    install();
    logWarning("Removing protocol {}", "ANT");
    const auto lines = sink->take();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].first, 3);
    EXPECT_TRUE(hasShape(lines[0].second, "[####/##/## ##:##:##.###][*][W] Removing protocol ANT\n"))
        << lines[0].second;
    EXPECT_FALSE(hasShape("[2023/01/19 11:22:33.456][12][D] x\n", "[####/##/## ##:##:##.###][*][W] x\n"));
}

struct LevelCase {
    int setLevel;
    int storedLevel;
    std::vector<int> delivered; // of lines logged at 0..5
};

TEST_F(CommsLoggerTest, LevelIsClampedAndFiltersLines)
{
    const LevelCase cases[] = {
        {9, 6, {}},
        {-3, 0, {0, 1, 2, 3, 4, 5}},
        {3, 3, {3, 4, 5}},
    };
    install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setLevel);
        comms->setLogLevel(c.setLevel);
        EXPECT_EQ(CommsLogger::logLevel(), c.storedLevel);
        for (int level = 0; level <= 5; ++level) {
            comms->log(level, "x");
        }
        std::vector<int> delivered;
        for (const auto& [level, text] : sink->take()) {
            delivered.push_back(level);
        }
        EXPECT_EQ(delivered, c.delivered);
    }
}

TEST_F(CommsLoggerTest, LevelSetBeforeTheDelegateStaysInForce)
{
    comms->setLogLevel(2);
    install();
    logDebug("hidden");
    logInfo("shown");
    const auto lines = sink->take();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].second.ends_with("[I] shown\n"));
}

TEST_F(CommsLoggerTest, UserLogTextIsDeliveredUnchangedAndOffDeliversNothing)
{
    install();
    comms->log(4, "{} 100% {0}");
    comms->log(17, "never");
    comms->log(6, "never");
    const auto lines = sink->take();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].first, 4);
    EXPECT_TRUE(lines[0].second.ends_with("[E] UserLog: {} 100% {0}\n")) << lines[0].second;
}

TEST_F(CommsLoggerTest, TraceLinesCarryTheirSourceLocation)
{
    install();
    const int line = __LINE__ + 1;
    logTraceHere("Device {} subscribing", "0001");
    const auto lines = sink->take();
    ASSERT_EQ(lines.size(), 1U);
    const std::string expected =
        std::string("[T] [ ") + __FILE__ + ":" + std::to_string(line) + " ] Device 0001 subscribing\n";
    EXPECT_TRUE(lines[0].second.ends_with(expected)) << lines[0].second;
}

TEST_F(CommsLoggerTest, ClearingTheDelegateBringsStandardOutputBack)
{
    const auto standardOutput = CommsLogger::get();
    comms->setLogDelegate(nullptr); // already standard output: kept as it is
    EXPECT_EQ(CommsLogger::get(), standardOutput);
    install();
    EXPECT_NE(CommsLogger::get(), standardOutput);
    comms->setLogDelegate(nullptr);
    logInfo("to standard output");
    EXPECT_TRUE(sink->take().empty());
    EXPECT_NE(CommsLogger::get(), nullptr);
}

// The facade's logger is in force from its first member on: what its parts log while it is built
// reaches standard error at level 0, whatever level an earlier facade left.
TEST(CommsLoggerStartTest, BuildingTheFacadeLogsAtLevelZeroToStandardError)
{
    const struct {
        const char* name;
        int levelBefore; // a level left by an earlier facade
    } cases[] = {
        {"first facade", 0},
        {"after a facade that logged only errors", 4},
        {"after a facade that logged nothing", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsLogger::setLogLevel(c.levelBefore);
        VXCommDeviceOptions options;
        options.clock = std::make_shared<VirtualClock>();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        auto comms = std::make_unique<VXCommDevice>(std::move(options));
        logTrace("after the constructor");
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(CommsLogger::logLevel(), 0);
        // The settings the constructor stores are logged at debug level as it builds them.
        EXPECT_NE(errors.find("[D] UserConfig::setConfigValue("), std::string::npos) << errors;
        EXPECT_NE(errors.find("[T] after the constructor"), std::string::npos) << errors;
        EXPECT_EQ(output, "") << "standard output is the tools' and the benchmarks'";
    }
}

// A program's log file gets the library's whole story: the lines logged while the facade is
// built and destroyed go to the standing delegate, as do the lines between two client delegates.
TEST(CommsLoggerStartTest, TheStandingDelegateGetsTheFirstAndTheLastLines)
{
    const auto standing = std::make_shared<LineSink>();
    const auto client = std::make_shared<LineSink>();
    VXCommDeviceOptions options;
    options.clock = std::make_shared<VirtualClock>();
    options.logDelegate = standing;
    ::testing::internal::CaptureStderr();
    auto comms = std::make_unique<VXCommDevice>(std::move(options));
    const auto built = standing->take();
    comms->setLogDelegate(client);
    logInfo("to the client");
    comms->setLogDelegate(nullptr);
    logInfo("between delegates");
    comms->setLogDelegate(client);
    comms.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "every line has a delegate";

    EXPECT_TRUE(contains(built, "[D] UserConfig::setConfigValue(")) << "the lines of the constructor";
    const auto clientLines = client->take();
    EXPECT_TRUE(contains(clientLines, "to the client"));
    EXPECT_FALSE(contains(clientLines, "Closing logger"));
    const auto last = standing->take();
    EXPECT_TRUE(contains(last, "between delegates"));
    EXPECT_FALSE(contains(last, "VXCommDevice::dtor()")) << "a client's delegate was set";
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(last.back().second.ends_with("Closing logger\n")) << last.back().second;
}

// A client's delegate hears the facade to its end: its first closing line, and what its worker
// logs while the facade waits for it to stop. What the members log as they go (the logger's own
// last line) reaches the standing delegate.
TEST(CommsLoggerStartTest, TheClientsDelegateGetsTheLinesOfTheShutdown)
{
    const auto standing = std::make_shared<LineSink>();
    const auto client = std::make_shared<LineSink>();
    const auto clock = std::make_shared<VirtualClock>();
    // The worker's pass that is under way when the facade starts closing: it logs only once the
    // facade has said so.
    test::Signal pass;
    bool inPass = false;   // guarded by pass
    bool released = false; // guarded by pass
    std::atomic<bool> armed{false};
    VXCommDeviceOptions options;
    options.clock = clock;
    options.logDelegate = standing;
    options.makeProtocolStack = [&](CommsProtocolId id, IOsWrapper&,
                                    IDeviceManager& registry) -> std::unique_ptr<IProtocol> {
        auto stack = std::make_unique<test::FakeProtocol>(id, registry);
        stack->onRun = [&] {
            if (!armed.exchange(false)) {
                return;
            }
            pass.notify([&] { inPass = true; });
            if (pass.waitFor([&] { return released; })) {
                logInfo("the worker's last pass");
            }
        };
        return stack;
    };
    auto comms = std::make_unique<VXCommDevice>(std::move(options));
    comms->setLogDelegate(client);
    comms->addProtocol(PROTOCOL_BTLE);
    // The worker's next pass, or one it makes sooner, is the one under way at the close.
    const auto nextPass = clock->awaitPendingDeadline();
    armed = true;
    clock->advanceTo(nextPass);
    ASSERT_TRUE(pass.waitFor([&] { return inPass; }));

    std::thread closing([&] { comms.reset(); });
    const bool closingSaid = client->waitFor("VXCommDevice::dtor()");
    pass.notify([&] { released = true; });
    closing.join();

    EXPECT_TRUE(closingSaid);
    const auto clientLines = client->take();
    EXPECT_TRUE(contains(clientLines, "the worker's last pass"));
    EXPECT_FALSE(contains(clientLines, "Closing logger"));
    const auto last = standing->take();
    EXPECT_FALSE(contains(last, "VXCommDevice::dtor()"));
    EXPECT_FALSE(contains(last, "the worker's last pass"));
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(last.back().second.ends_with("Closing logger\n")) << last.back().second;
}

std::mutex g_callbackMutex;
std::vector<std::string> g_callbackLines;
void recordLine(int /*level*/, const char* text)
{
    std::lock_guard guard(g_callbackMutex);
    g_callbackLines.emplace_back(text);
}

TEST_F(CommsLoggerTest, LogCallbackReceivesLinesUntilCleared)
{
    comms->setLogCallback(&recordLine);
    logInfo("first");
    comms->setLogCallback(nullptr);
    logInfo("second");
    std::lock_guard guard(g_callbackMutex);
    ASSERT_EQ(g_callbackLines.size(), 1U);
    EXPECT_TRUE(g_callbackLines[0].ends_with("[I] first\n"));
}

} // namespace
