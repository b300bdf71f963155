/*
 * Starts helper programs with posix_spawn and talks to them over pipes. spawn() connects the
 * requested pipes to the child's standard streams and hands the parent's ends to the caller, who
 * must close them and reap the process; the readers drain such an end, and stop() ends and reaps a
 * child that does not finish by itself.
 */
#include "ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VexloKeychain::testing {

Spawned spawn(const std::vector<std::string>& arguments, bool pipeInput, bool pipeOutput, bool quiet)
{
    Spawned spawned;
    std::array<int, 2> in{-1, -1};
    std::array<int, 2> out{-1, -1};
    // Close-on-exec keeps these descriptors out of the child, whose dup2 copies do not inherit the
    // flag. Otherwise the child would hold the write end of its own stdin and never see its end.
    if ((pipeInput && pipe2(in.data(), O_CLOEXEC) != 0) || (pipeOutput && pipe2(out.data(), O_CLOEXEC) != 0)) {
        return spawned;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    }
    if (pipeOutput) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    }
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // File actions run in order, so an open here would replace the pipe just placed on stdout.
        if (!pipeOutput) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
    }
    // The pointers borrow from `arguments`, which outlives the call; exec needs the closing null.
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeInput) {
        close(in[0]);
    }
    // While the parent held this write end, readAll() on the other end would never reach end of
    // file.
    if (pipeOutput) {
        close(out[1]);
    }
    if (rc != 0) {
        if (pipeInput) {
            close(in[1]);
        }
        if (pipeOutput) {
            close(out[0]);
        }
        // The pid is still -1 here, which is how callers recognise a failed start.
        return spawned;
    }
    spawned.pid = pid;
    spawned.input = pipeInput ? in[1] : -1;
    spawned.output = pipeOutput ? out[0] : -1;
    return spawned;
}

std::string readAll(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const auto n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

std::string readLine(int fd)
{
    std::string line;
    char c = 0;
    // Reading one byte at a time leaves whatever follows the newline in the pipe for the next
    // call.
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    return line;
}

void stop(pid_t pid)
{
    // An unstarted child has pid -1, and kill() with -1 would signal every process the user may
    // signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

} // namespace VexloKeychain::testing
