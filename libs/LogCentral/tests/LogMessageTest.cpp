/*
 * Checks which part of a path a message keeps and how its description is joined. The path cases
 * include one without a slash, one ending in a slash and an empty one.
 */
#include <gtest/gtest.h>

#include "LogCentral/LogMessage.h"

namespace LogCentral {
namespace {

TEST(LogMessageTest, FileKeepsTheLastPathComponent)
{
    const struct {
        const char* path;
        const char* file;
    } cases[] = {
        {"/x/y/Model", "Model"}, {"Model", "Model"}, {"/a/b/ViewModel", "ViewModel"}, {"/a/b/", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        const LogMessage message(c.path, "f", "t", LogLevel::info, "Log");
        EXPECT_EQ(message.file(), c.file) << c.path;
    }
}

TEST(LogMessageTest, DescriptionJoinsIdentifierLevelFunctionAndTextWithoutTheFile)
{
    const LogMessage message("/src/App.cpp", "start()", "ready", LogLevel::info, "Log");
    // "App.cpp" must not appear here, so adding the file to the description would fail this test.
    EXPECT_EQ(message.description(), "Log - info: func start() - ready");
}

} // namespace
} // namespace LogCentral
