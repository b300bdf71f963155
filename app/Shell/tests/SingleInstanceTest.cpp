#include <array>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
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
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::string answer;
    std::array<char, 64> buffer{};
    for (ssize_t count; (count = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
        answer.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return answer;
}

struct SingleInstanceTest : ::testing::Test {
    TestSupport::TemporaryFolder folder;
    std::filesystem::path socket = folder.path() / "run" / "instance.socket";
    Dispatch::VirtualTimeScheduler main;
    std::vector<std::string> links;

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
    EXPECT_EQ(secondLaunch(socket, "vexlofitness://nowhere"), 0);
    EXPECT_EQ(secondLaunch(socket, ""), 0);
    main.runUntilIdle();
    EXPECT_EQ(deeplinker.link.get(), (VexloContainers::Deeplinker::Deeplink{id, VexloContainers::Host::classDetails}));
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplaced)
{
    {
        auto first = becomeTheInstance();
        ASSERT_NE(first, nullptr);
    }
    // An instance that ended without cleaning up leaves its socket file behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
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
    EXPECT_EQ(links, std::vector<std::string>{""});
}

TEST_F(SingleInstanceTest, AFolderOpenToOthersIsRefused)
{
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
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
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
