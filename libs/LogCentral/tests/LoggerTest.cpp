/*
 * Exercises the process-wide logger: which messages pass the level and identifier switches, what
 * the sinks receive, and use from several threads. Sinks stay registered after a test, and so do
 * settings it does not undo, so the fixture turns all levels off and gives each test its own
 * identifier and recording sink. A test must enable both a level and `m_identifier` before `logAt`
 * can deliver anything.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LogCentral/Logger.h"
#include "support/RecordingSink.h"

namespace LogCentral {
namespace {

using testing::RecordingSink;

constexpr LogLevel kAllLevels[] = {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error};

// The logger is process-wide: every test logs under its own identifier and records only that.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Levels that an earlier test left enabled would otherwise let messages through at the
        // start of this one.
        for (const auto level : kAllLevels) {
            Logger::disableLevel(level);
        }
        // Gives for example "test.OnlyEnabledLevelsPass", which differs from the identifiers that
        // other tests enabled.
        m_identifier = std::string("test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_sink = std::make_shared<RecordingSink>(m_identifier);
        Logger::addLogging(m_sink);
    }

    // Logs one message at `level`; returns whether its callback ran.
    bool logAt(LogLevel level, std::string text = "text")
    {
        bool called = false;
        // The callback serves as a probe: `called` stays false unless the logger asks for the
        // text, so the tests can tell a message that was never rendered from one that was rendered
        // and dropped.
        auto message = [&] {
            called = true;
            return text;
        };
        switch (level) {
        case LogLevel::debug:
            Logger::debug(message, __FILE__, "f()", m_identifier);
            break;
        case LogLevel::info:
            Logger::info(message, __FILE__, "f()", m_identifier);
            break;
        case LogLevel::warning:
            Logger::warn(message, __FILE__, "f()", m_identifier);
            break;
        case LogLevel::error:
            Logger::error(message, __FILE__, "f()", m_identifier);
            break;
        }
        return called;
    }

    // Levels in order of arrival, so comparisons check sequence as well as content.
    std::vector<LogLevel> deliveredLevels() const
    {
        std::vector<LogLevel> levels;
        for (const auto& message : m_sink->messages()) {
            levels.push_back(message.level());
        }
        return levels;
    }

    std::string m_identifier;
    // Shared with the logger, whose list keeps the sink alive after the fixture is gone.
    std::shared_ptr<RecordingSink> m_sink;
};

TEST_F(LoggerTest, NothingIsDeliveredOrRenderedUntilLevelAndIdentifierAreEnabled)
{
    for (const auto level : kAllLevels) {
        EXPECT_FALSE(logAt(level));
    }
    Logger::enableLevel(LogLevel::info); // level alone is not enough
    EXPECT_FALSE(logAt(LogLevel::info));
    // Turned off again so that in the second half the identifier is the only thing enabled.
    Logger::disableLevel(LogLevel::info);
    Logger::enableBundleIdentifier(m_identifier); // identifier alone is not enough
    for (const auto level : kAllLevels) {
        EXPECT_FALSE(logAt(level));
    }
    EXPECT_TRUE(m_sink->messages().empty());
}

TEST_F(LoggerTest, OnlyEnabledLevelsPass)
{
    Logger::enableBundleIdentifier(m_identifier);
    Logger::enableLevel(LogLevel::info);
    for (const auto level : kAllLevels) {
        EXPECT_EQ(logAt(level), level == LogLevel::info);
    }
    // Four messages were logged and one passed; the sink keeps this one through the second round.
    EXPECT_EQ(deliveredLevels(), std::vector{LogLevel::info});

    for (const auto level : kAllLevels) {
        Logger::enableLevel(level);
    }
    Logger::disableLevel(LogLevel::error);
    for (const auto level : kAllLevels) {
        EXPECT_EQ(logAt(level), level != LogLevel::error);
    }
    // The first `info` is left from the round above. The other three come from the second round in
    // the order of `kAllLevels`, with `error` missing.
    EXPECT_EQ(deliveredLevels(), (std::vector{LogLevel::info, LogLevel::debug, LogLevel::info, LogLevel::warning}));
}

TEST_F(LoggerTest, IdentifiersMatchExactlyAndCanBeDisabled)
{
    Logger::enableLevel(LogLevel::info);
    Logger::enableBundleIdentifier(m_identifier);
    std::string differentCase = m_identifier;
    // Changes the leading "test." to "Test.", so the two identifiers differ in case alone.
    differentCase[0] = 'T';
    // Records only the changed spelling. With `m_sink` alone the test would prove nothing, since
    // that sink ignores foreign identifiers even when they are delivered.
    auto caseSink = std::make_shared<RecordingSink>(differentCase);
    Logger::addLogging(caseSink);
    Logger::info("case", "F.cpp", "f()", differentCase);
    EXPECT_TRUE(caseSink->messages().empty());
    EXPECT_TRUE(logAt(LogLevel::info, "mine"));
    Logger::disableBundleIdentifier(m_identifier);
    EXPECT_FALSE(logAt(LogLevel::info));
    // "mine" is the only message: the one logged after the identifier was disabled did not arrive.
    ASSERT_EQ(m_sink->messages().size(), 1U);
    EXPECT_EQ(m_sink->messages()[0].text(), "mine");
}

TEST_F(LoggerTest, BuildsTheMessageFromTheCallersFileFunctionAndValue)
{
    Logger::enableLevel(LogLevel::warning);
    Logger::enableBundleIdentifier(m_identifier);
    // Callbacks and plain values are both accepted. The three calls cover an integer, a
    // floating-point number and a Boolean, and the first also has its path cut down to "Model".
    Logger::warn([] { return 42; }, "/x/y/Model", "deinit", m_identifier);
    Logger::warn([] { return 2.5; }, "Model", "deinit", m_identifier);
    Logger::warn(true, "Model", "deinit", m_identifier);
    const auto messages = m_sink->messages();
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[0].file(), "Model");
    EXPECT_EQ(messages[0].function(), "deinit");
    EXPECT_EQ(messages[0].text(), "42");
    EXPECT_EQ(messages[0].level(), LogLevel::warning);
    EXPECT_EQ(messages[0].bundleIdentifier(), m_identifier);
    EXPECT_EQ(messages[1].text(), "2.5");
    EXPECT_EQ(messages[2].text(), "true");
}

TEST_F(LoggerTest, SinksReceiveInRegistrationOrderAndTwiceWhenAddedTwice)
{
    Logger::enableLevel(LogLevel::debug);
    Logger::enableBundleIdentifier(m_identifier);
    // Both sinks keep a pointer to this vector and stay registered, so nothing may be logged under
    // this test's identifier once the vector is gone.
    std::vector<std::string> order;
    auto first = std::make_shared<RecordingSink>(m_identifier, "first");
    auto second = std::make_shared<RecordingSink>(m_identifier, "second");
    first->recordOrderInto(&order);
    second->recordOrderInto(&order);
    Logger::addLogging(first);
    Logger::addLogging(second);
    // Registering a sink again adds a second entry instead of being ignored, hence the second
    // "first" at the end. The fixture's own sink receives the message too but writes nothing into
    // `order`.
    Logger::addLogging(first);
    logAt(LogLevel::debug);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(LoggerTest, GenericIdentifierIsReadAtEachCall)
{
    Logger::enableLevel(LogLevel::error);
    const std::string saved = GenericLogIdentifier.get();
    // Relies on every other test leaving the generic identifier at its initial value.
    EXPECT_EQ(saved, "Log");
    GenericLogIdentifier = m_identifier;
    Logger::enableBundleIdentifier(m_identifier);
    Logger::error("through the generic identifier", __FILE__, "f()", GenericLogIdentifier);
    // Restored before the second call, which must then carry "Log", and also for the tests that
    // run later.
    GenericLogIdentifier = saved;
    Logger::error("dropped: Log is not enabled here", __FILE__, "f()", GenericLogIdentifier);
    ASSERT_EQ(m_sink->messages().size(), 1U);
    EXPECT_EQ(m_sink->messages()[0].bundleIdentifier(), m_identifier);
}

// A sink that logs while it is being called must not deadlock, and changes made on other threads
// while messages are delivered must be safe.
class ReentrantSink final : public Logging {
public:
    explicit ReentrantSink(std::string identifier) : m_identifier(std::move(identifier)) {}
    void addMessage(const LogMessage& message) override
    {
        // The "inner" message comes back to this sink as well; without the test for "outer" it
        // would log again without end.
        if (message.bundleIdentifier() == m_identifier && message.text() == "outer") {
            // Needs the write lock in the middle of a delivery, which works because the logger
            // calls its sinks with no lock held.
            Logger::addLogging(std::make_shared<RecordingSink>("unused"));
            Logger::info("inner", "F.cpp", "addMessage", m_identifier);
        }
    }

private:
    std::string m_identifier;
};

TEST_F(LoggerTest, SinksMayLogAndThreadsMayChangeStateConcurrently)
{
    Logger::enableLevel(LogLevel::info);
    Logger::enableBundleIdentifier(m_identifier);
    Logger::addLogging(std::make_shared<ReentrantSink>(m_identifier));
    Logger::info("outer", "F.cpp", "f()", m_identifier);
    const auto texts = m_sink->messages();
    // `m_sink` was registered in `SetUp`, ahead of the reentrant sink, so it has stored "outer"
    // before "inner" is logged.
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].text(), "outer");
    EXPECT_EQ(texts[1].text(), "inner");

    constexpr int kThreads = 4;
    constexpr int kMessages = 200;
    std::atomic<bool> stop{false};
    // Toggles `debug` while the others log at `info`: the set of levels keeps changing under their
    // lookups, but the number of messages that pass does not.
    std::thread toggler([&] {
        while (!stop) {
            Logger::enableLevel(LogLevel::debug);
            Logger::disableLevel(LogLevel::debug);
        }
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        loggers.emplace_back([&] {
            for (int i = 0; i < kMessages; ++i) {
                Logger::info("many", "F.cpp", "f()", m_identifier);
            }
        });
    }
    for (auto& thread : loggers) {
        thread.join();
    }
    // Set only after the logging threads have been joined, so the toggling goes on through all of
    // their messages.
    stop = true;
    toggler.join();
    // 2 messages from the first part plus 4 * 200 from the threads make 802; a lost or doubled
    // message would change the sum.
    EXPECT_EQ(m_sink->messages().size(), 2U + kThreads * kMessages);
}

} // namespace
} // namespace LogCentral
