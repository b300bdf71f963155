#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// The program as scripts start it: it prints its URL first, serves, and ends cleanly on SIGTERM.
TEST(ProcessTest, PrintsItsUrlFirstAndStopsCleanlyOnSigterm)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string keyFile = "/tmp/local-service-process-test-" + std::to_string(::getpid()) + ".pem";
    std::vector<std::string> arguments { LOCAL_SERVICE_EXECUTABLE, "--port", "0", "--no-media", "--public-key-file", keyFile };
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    FILE* out = ::fdopen(pipeFds[0], "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr); // blocks until the first line: no sleeping
    const std::string first = line;
    ASSERT_TRUE(first.starts_with("listening on http://127.0.0.1:")) << first;
    const int port = std::stoi(first.substr(first.rfind(':') + 1));

    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get("/api/v1.0/software/VANTOSA_IOS");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(out);
    ::unlink(keyFile.c_str());
}

} // namespace
