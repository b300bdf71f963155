#include <cstdio>
#include <future>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/RawClient.h"

extern char** environ;

namespace {

/// The program started as scripts start it, its standard output and error read through pipes.
class Program {
public:
    explicit Program(std::vector<std::string> extraArguments)
    {
        m_keyFile =
            "/tmp/local-service-process-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++) + ".pem";
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> arguments{LOCAL_SERVICE_EXECUTABLE, "--no-media", "--public-key-file", m_keyFile};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = ::fdopen(out[0], "r");
        m_err = ::fdopen(err[0], "r");
    }
    ~Program()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
        if (m_err)
            std::fclose(m_err);
        ::unlink(m_keyFile.c_str());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// The next line of standard output; blocks until it comes (no sleeping), empty at its end.
    std::string outputLine() { return line(m_out); }
    std::string errorLine() { return line(m_err); }
    /// The port of the first line, "listening on http://127.0.0.1:<port>".
    int port(const std::string& first) const { return std::stoi(first.substr(first.rfind(':') + 1)); }
    bool signal(int number) const { return ::kill(m_pid, number) == 0; }
    /// The exit status once the program has ended within `milliseconds`; none while it still runs.
    std::optional<int> waitForExit(int milliseconds)
    {
        const int pidFd = int(::syscall(SYS_pidfd_open, m_pid, 0));
        if (pidFd < 0)
            return std::nullopt;
        pollfd poller{pidFd, POLLIN, 0};
        const bool ended = ::poll(&poller, 1, milliseconds) > 0;
        ::close(pidFd);
        if (!ended)
            return std::nullopt;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    static std::string line(FILE* stream)
    {
        char buffer[512] = {};
        return stream && std::fgets(buffer, sizeof buffer, stream) ? std::string(buffer) : std::string();
    }

    static inline int s_count = 0;
    std::string m_keyFile;
    pid_t m_pid = -1;
    bool m_reaped = false;
    FILE* m_out = nullptr;
    FILE* m_err = nullptr;
};

/// The program as scripts start it: it prints its URL first, serves, and ends cleanly on SIGTERM.
TEST(ProcessTest, PrintsItsUrlFirstAndStopsCleanlyOnSigterm)
{
    Program program({"--port", "0"});
    const std::string first = program.outputLine();
    ASSERT_TRUE(first.starts_with("listening on http://127.0.0.1:")) << first;

    httplib::Client client("127.0.0.1", program.port(first));
    const auto res = client.Get("/api/v1.0/software/VANTOSA_IOS");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_EQ(program.waitForExit(30'000), 0);
    EXPECT_EQ(program.outputLine(), "stopped\n");
}

/// Whatever the clients are doing (a request held by a long delay fault, a head that never ends,
/// an answer nobody reads), SIGTERM ends the program promptly.
TEST(ProcessTest, SigtermEndsTheProgramWhateverTheClientsDo)
{
    Program program({"--port", "0"});
    const std::string first = program.outputLine();
    ASSERT_TRUE(first.starts_with("listening on")) << first;
    const int port = program.port(first);
    httplib::Client client("127.0.0.1", port);
    ASSERT_EQ(
        client.Post("/_control/faults", R"({"path": "/api/v1.0/software/*", "delayMs": 120000})", "application/json")
            ->status,
        201);
    auto delayed = std::async(std::launch::async, [port] {
        httplib::Client own("127.0.0.1", port);
        own.set_read_timeout(180);
        own.Get("/api/v1.0/software/VANTOSA_IOS");
    });
    std::int64_t hits = 0;
    while (hits < 1)
        hits = nlohmann::json::parse(client.Get("/_control/faults")->body).at(0).at("hits");
    LocalService::Testing::RawConnection silent(port);
    ASSERT_TRUE(silent.send("GET /instructors HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    LocalService::Testing::RawConnection unread(port);
    std::string pipelined;
    for (int i = 0; i < 200; ++i)
        pipelined += "GET /legal/legal.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(unread.send(pipelined));

    ASSERT_TRUE(program.signal(SIGTERM));
    // The 120 s delay would hold a service that waits for its requests; ten seconds is a bound on
    // liveness, far above the moment the stop takes.
    EXPECT_EQ(program.waitForExit(10'000), 0) << "the program did not end after SIGTERM";
    delayed.wait();
}

TEST(ProcessTest, ASecondServiceOnATakenPortExitsWithAClearMessage)
{
    Program first({"--port", "0"});
    const std::string line = first.outputLine();
    ASSERT_TRUE(line.starts_with("listening on")) << line;
    const std::string port = std::to_string(first.port(line));

    Program second({"--port", port});
    const std::string message = second.errorLine();
    EXPECT_NE(message.find("127.0.0.1:" + port + " is already in use"), std::string::npos) << message;
    EXPECT_EQ(second.waitForExit(30'000), 1);
    EXPECT_EQ(second.outputLine(), "") << "the second service never listened";
}

} // namespace
