/*
 * Checks that one running instance owns a Unix socket and that later launches hand it their link
 * and leave. Those launches are real processes of a probe program, judged by exit status: 0 means
 * the link was handed over, 3 that the launch became the instance itself. Most tests hold the
 * instance in the test process and read its links after main.runUntilIdle; the signal test runs it
 * as a child, since it is to be killed. Raw socket clients add malformed, partial and silent
 * traffic, and the folder tests check which places for the socket are refused.
 */
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/Deeplinker.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Shell/IncomingLinkRouter.h"
#include "Shell/SingleInstance.h"
#include "TestSupport/TemporaryFolder.h"

extern char** environ;

namespace VexloShell {
namespace {

/// Runs the probe program as a second launch and returns its exit status.
int secondLaunch(const std::filesystem::path& socket, const std::string& link)
{
    // posix_spawn takes writable char pointers ended by a null, so the texts are held in local
    // strings that live past the call. An empty link adds no argument at all, which is a launch
    // without a link.
    std::string program = VEXLO_INSTANCE_PROBE;
    std::string socketText = socket.string();
    std::vector<char*> arguments{program.data(), socketText.data()};
    std::string linkText = link;
    if (!link.empty()) {
        arguments.push_back(linkText.data());
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) {
        return -1;
    }
    // This wait blocks the test's thread, so an instance in the same process has to answer without
    // `main` being run. -1 covers both a probe that never started and one ended by a signal.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The first launch as a process of its own (the probe's serve mode), up and listening; none
/// when it could not start.
std::optional<pid_t> firstLaunch(const std::filesystem::path& socket)
{
    // The probe's standard output is a pipe, and its first line tells when the socket accepts
    // launches; without it the caller would race the probe's start.
    std::array<int, 2> output{-1, -1};
    if (::pipe(output.data()) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = VEXLO_INSTANCE_PROBE;
    std::string serve = "--serve";
    std::string socketText = socket.string();
    std::array<char*, 4> arguments{program.data(), serve.data(), socketText.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The write end is closed on this side by now, so a probe that dies early ends the loop with a
    // read of 0. A healthy one keeps the pipe open, which is why the loop also stops at the line
    // feed.
    std::string said;
    std::array<char, 32> buffer{};
    for (ssize_t count; spawned == 0 && said.find('\n') == std::string::npos &&
                        (count = ::read(output[0], buffer.data(), buffer.size())) > 0;) {
        said.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    if (spawned != 0) {
        return std::nullopt;
    }
    if (said != "listening\n") {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return std::nullopt;
    }
    return child;
}

/// Connects and sends `bytes` (none: an idle peer); the connection stays open while the
/// descriptor does.
int connectIdle(const std::filesystem::path& socket, const std::string& bytes)
{
    // Close-on-exec matters because these descriptors stay open while secondLaunch spawns a probe,
    // which would otherwise inherit them and hold the connections too.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // MSG_NOSIGNAL turns a send to a peer that has already closed into an error instead of a
    // SIGPIPE that would end the test.
    if (!bytes.empty()) {
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    return fd;
}

/// Connects as a client and sends `bytes`; returns what the instance answered.
std::string talkTo(const std::filesystem::path& socket, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "<no connection>";
    }
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // The sending side is shut down first so the instance sees the end of input; a message without
    // a line feed would otherwise look unfinished. The loop then collects the answer until the
    // instance closes.
    std::string answer;
    std::array<char, 64> buffer{};
    for (ssize_t count; (count = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
        answer.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return answer;
}

// `socket` is built from `folder`, so their order matters. The run folder does not exist yet:
// start has to create it. Instances are locals of the tests and so end before `main` and `links`,
// which their handler uses.
struct SingleInstanceTest : ::testing::Test {
    TestSupport::TemporaryFolder folder;
    std::filesystem::path socket = folder.path() / "run" / "instance.socket";
    Dispatch::VirtualTimeScheduler main;
    std::vector<std::string> links;

    // Gives null on an error and also when start succeeds without an instance, so callers assert
    // on the pointer before going on.
    std::unique_ptr<SingleInstance> becomeTheInstance()
    {
        auto started =
            SingleInstance::start(socket, "", main, [this](const std::string& link) { links.push_back(link); });
        EXPECT_TRUE(started.has_value()) << (started ? "" : started.error());
        return started ? std::move(started->instance) : nullptr;
    }
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsLinkToTheRunningInstanceAndExits)
{
    auto instance = becomeTheInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://classdetails?id=42"), 0);
    EXPECT_EQ(secondLaunch(socket, ""), 0);
    EXPECT_TRUE(links.empty()) << "links arrive on the main queue";
    main.runUntilIdle();
    EXPECT_EQ(links, (std::vector<std::string>{"vexlofitness://classdetails?id=42", ""}));

    instance.reset();
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the socket goes with the instance";
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://dashboard"), 3)
        << "with nobody running, a launch becomes the instance";
}

TEST_F(SingleInstanceTest, HandedOverLinksReachTheDeepLinkerOnlyWhenWellFormed)
{
    // Each of these three uses the one before it, so at the end of the test the instance goes
    // first, then the router, then the deeplinker.
    VexloContainers::Deeplinker deeplinker;
    const IncomingLinkRouter router(deeplinker);
    auto started = SingleInstance::start(socket, "", main, [&router](const std::string& link) { router.open(link); });
    ASSERT_TRUE(started && started->instance);
    const std::string id = "123e4567-e89b-12d3-a456-426614174000";
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://classdetails?id=" + id), 0);
    main.runUntilIdle();
    EXPECT_EQ(deeplinker.link.get(), (VexloContainers::Deeplinker::Deeplink{id, VexloContainers::Host::classDetails}));
    // Ignored with a log line: the link in force stays.
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://classdetails?id=42"), 0);
    // Exit status 0 only says that the text was handed over; the router judges it later, when
    // `main` runs.
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://nowhere"), 0);
    EXPECT_EQ(secondLaunch(socket, ""), 0);
    main.runUntilIdle();
    EXPECT_EQ(deeplinker.link.get(), (VexloContainers::Deeplinker::Deeplink{id, VexloContainers::Host::classDetails}));
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplaced)
{
    {
        // Starting and ending an instance leaves its folder in place but no socket file; the bind
        // below would fail if one remained.
        auto first = becomeTheInstance();
        ASSERT_NE(first, nullptr);
    }
    // An instance that ended without cleaning up leaves its socket file behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    // bind creates the file and closing the descriptor does not remove it. Nothing listens behind
    // it, so a connection is refused while the path still exists.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    auto instance = becomeTheInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://login"), 0);
}

TEST_F(SingleInstanceTest, MalformedMessagesAreRefused)
{
    auto instance = becomeTheInstance();
    ASSERT_NE(instance, nullptr);
    // The command word, its space and the line feed add 6 bytes to the last entry, which puts it
    // over `maximumMessage`.
    const std::vector<std::string> messages{
        "bogus\n",
        "open \n",
        "open vexlofitness://login",             // no line feed
        "open vexlofitness://login\nactivate\n", // two lines
        "open vexlo\x01fitness://login\n",       // a control character
        "open " + std::string(SingleInstance::maximumMessage, 'a') + "\n",
    };
    for (const auto& message : messages) {
        SCOPED_TRACE(message.substr(0, 40));
        const auto answer = talkTo(socket, message);
        EXPECT_NE(answer, "ok\n");
    }
    EXPECT_EQ(talkTo(socket, "activate\n"), "ok\n");
    main.runUntilIdle();
    // The single empty entry comes from activate, so none of the refused messages reached the
    // handler.
    EXPECT_EQ(links, std::vector<std::string>{""});
}

TEST_F(SingleInstanceTest, PeersThatConnectAndStaySilentNeverKeepALaterLaunchOut)
{
    auto instance = becomeTheInstance();
    ASSERT_NE(instance, nullptr);
    // Silent peers, peers that stopped half-way through their line, and more of them than the
    // instance serves at once.
    const std::vector<std::pair<int, std::string>> cases{{1, ""}, {4, ""}, {3, "open vexlofitness://lo"}, {40, ""}};
    for (const auto& [count, sent] : cases) {
        SCOPED_TRACE(std::to_string(count) + " peers sending \"" + sent + "\"");
        // One instance serves all the rows, so the links are cleared here and the idle peers
        // closed at the end of each row; the peer counts do not add up.
        links.clear();
        std::vector<int> idle;
        for (int index = 0; index < count; ++index) {
            idle.push_back(connectIdle(socket, sent));
            EXPECT_GE(idle.back(), 0);
        }
        EXPECT_EQ(secondLaunch(socket, "vexlofitness://dashboard"), 0);
        EXPECT_EQ(talkTo(socket, "activate\n"), "ok\n");
        main.runUntilIdle();
        EXPECT_EQ(links, (std::vector<std::string>{"vexlofitness://dashboard", ""}));
        for (const int fd : idle) {
            ::close(fd);
        }
    }
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateFolderOfTheTemporaryFolderIsUsed)
{
    const auto fallback = SingleInstance::socketPathFor({}, folder.path());
    EXPECT_EQ(fallback, folder.path() / ("vexlo-" + std::to_string(::geteuid())) / "instance.socket");
    EXPECT_EQ(SingleInstance::socketPathFor("/run/user/7", folder.path()),
              std::filesystem::path("/run/user/7/vexlo/instance.socket"));

    auto started = SingleInstance::start(fallback, "", main, [](const std::string&) {});
    ASSERT_TRUE(started && started->instance) << (started ? "" : started.error());
    // lstat does not follow a link, so the folder itself is measured. The mask 0777 drops the file
    // type bits from the mode before the comparison.
    struct stat made {};
    ASSERT_EQ(::lstat(fallback.parent_path().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700U);
    EXPECT_EQ(made.st_uid, ::geteuid());
}

TEST_F(SingleInstanceTest, AFallbackFolderSomeoneMadeInAdvanceIsRefused)
{
    struct Case {
        const char* what;
        // `place` is the private folder start would make itself; a row occupies it in advance or,
        // in the last one, loosens its parent.
        std::function<void(const std::filesystem::path& place)> prepare;
        bool needsRoot = false;
    };
    const std::vector<Case> cases{
        {"made open to others",
         [](const std::filesystem::path& place) {
             std::filesystem::create_directory(place);
             ::chmod(place.c_str(), 0755);
         }},
        {"a link to a private folder",
         [](const std::filesystem::path& place) {
             // The target is private and owned by the same user, so a check that followed the link
             // would find nothing to object to; the link itself must be the reason.
             const auto target = place.parent_path() / "elsewhere";
             std::filesystem::create_directory(target);
             ::chmod(target.c_str(), 0700);
             std::filesystem::create_directory_symlink(target, place);
         }},
        {"a file", [](const std::filesystem::path& place) { std::fclose(std::fopen(place.c_str(), "w")); }},
        {"another user's, closed to others",
         [](const std::filesystem::path& place) {
             std::filesystem::create_directory(place);
             ::chmod(place.c_str(), 0700);
             EXPECT_EQ(::chown(place.c_str(), 65534, 65534), 0);
         },
         true},
        {"in a folder others may write to without the sticky bit",
         [](const std::filesystem::path& place) { ::chmod(place.parent_path().c_str(), 0777); }},
    };
    for (const auto& [what, prepare, needsRoot] : cases) {
        SCOPED_TRACE(what);
        if (needsRoot && ::geteuid() != 0) {
            continue;
        }
        const TestSupport::TemporaryFolder temporary;
        const auto fallback = SingleInstance::socketPathFor({}, temporary.path());
        prepare(fallback.parent_path());
        auto started = SingleInstance::start(fallback, "", main, [](const std::string&) {});
        EXPECT_FALSE(started.has_value());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fallback)));
        ::chmod(temporary.path().c_str(), 0700);
    }
}

TEST_F(SingleInstanceTest, ATerminationSignalEndsTheInstanceAndRemovesItsSocket)
{
    struct Case {
        int signal;
        int exitStatus; // -1: killed
        bool socketLeft;
    };
    // A killed run leaves its socket; the next launch replaces it all the same.
    const std::vector<Case> cases{{SIGTERM, 0, false}, {SIGINT, 0, false}, {SIGKILL, -1, true}};
    for (const auto& [number, exitStatus, socketLeft] : cases) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const auto first = firstLaunch(socket);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(secondLaunch(socket, "vexlofitness://dashboard"), 0) << "the first launch serves";
        ASSERT_EQ(::kill(*first, number), 0);
        int status = 0;
        // Waiting for the process to end comes before the look at the socket, as any cleanup is
        // over by then.
        ASSERT_EQ(::waitpid(*first, &status, 0), *first);
        if (exitStatus < 0) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), exitStatus);
        }
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(socket)), socketLeft);
        EXPECT_EQ(secondLaunch(socket, "vexlofitness://dashboard"), 3) << "the next launch becomes the instance";
    }
}

TEST_F(SingleInstanceTest, AFolderOpenToOthersIsRefused)
{
    // The mode is set by chmod because the umask trims what create_directories asks for. start has
    // to fail on such a folder rather than tighten it.
    std::filesystem::create_directories(socket.parent_path());
    ::chmod(socket.parent_path().c_str(), 0777);
    auto started = SingleInstance::start(socket, "", main, [](const std::string&) {});
    EXPECT_FALSE(started.has_value());
}

TEST_F(SingleInstanceTest, ConnectionsOfOtherUsersAreRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    auto instance = becomeTheInstance();
    ASSERT_NE(instance, nullptr);
    // Open the way to the socket, so that only the instance's own check stands.
    ::chmod(folder.path().c_str(), 0711);
    ::chmod(socket.parent_path().c_str(), 0711);
    ::chmod(socket.c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        // _exit ends the child without running destructors, so the fixture's folder and the
        // instance's socket stay for the parent. Status 1 means connected but not answered with
        // ok, 3 not connected, and 2 that the identity could not be changed.
        const auto answer = talkTo(socket, "open vexlofitness://login\n");
        ::_exit(answer == "ok\n" ? 0 : answer == "<no connection>" ? 3 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "connected, then closed without an answer";
    main.runUntilIdle();
    EXPECT_TRUE(links.empty());
}

} // namespace
} // namespace VexloShell
