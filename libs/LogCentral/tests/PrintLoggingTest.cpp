/*
 * Checks the exact output of both printing sinks by handing them a string stream in place of
 * standard output.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "LogCentral/PrintDebugLogging.h"
#include "LogCentral/PrintLogging.h"

namespace LogCentral {
namespace {

TEST(PrintLoggingTest, WritesOnlyInfoMessages)
{
    std::ostringstream out;
    PrintLogging sink(out);
    for (const auto level : {LogLevel::debug, LogLevel::warning, LogLevel::error}) {
        sink.addMessage(LogMessage("a/F.cpp", "f()", "hidden", level, "Log"));
    }
    // Checked before the `info` message is sent, so the final comparison also proves that nothing
    // was held back and written late.
    EXPECT_EQ(out.str(), "");
    sink.addMessage(LogMessage("a/F.cpp", "f()", "shown", LogLevel::info, "Log"));
    EXPECT_EQ(out.str(), "Log - info: func f() - shown\n");
}

TEST(PrintDebugLoggingTest, WritesEveryLevelQuotedAndEscaped)
{
    std::ostringstream out;
    PrintDebugLogging sink(out);
    sink.addMessage(LogMessage("F.cpp", "f()", "say \"hi\"", LogLevel::warning, "Log"));
    sink.addMessage(LogMessage("F.cpp", "f()", "plain", LogLevel::debug, "Log"));
    // Escaped twice: \\\" in this source stands for the two characters \" in the output.
    EXPECT_EQ(out.str(), "\"Log - warning: func f() - say \\\"hi\\\"\"\n"
                         "\"Log - debug: func f() - plain\"\n");
}

TEST(PrintDebugLoggingTest, QuotedEscapesBackslashesAndControlCharacters)
{
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"a\\b", "\"a\\\\b\""},
        {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
        {std::string("nul\0!", 5), "\"nul\\0!\""},
        {"\x1b[0m", "\"\\u{1B}[0m\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintDebugLogging::quoted(c.text), c.quoted);
    }
}

} // namespace
} // namespace LogCentral
