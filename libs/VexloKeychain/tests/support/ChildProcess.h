#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace VexloKeychain::testing {

/// A program the tests started, with the ends of the pipes they asked for.
struct Spawned {
    pid_t pid = -1;
    int input = -1;  // write end of the child's stdin, when asked
    int output = -1; // read end of the child's stdout, when asked
};

/// Starts `arguments` (found on PATH) with the process's environment. A daemon's standard error
/// goes to /dev/null (`quiet`), so that a test process that dies early does not leave CTest
/// waiting on a pipe the daemon still holds.
Spawned spawn(const std::vector<std::string>& arguments, bool pipeInput, bool pipeOutput, bool quiet = false);
/// Everything `fd` gives until its end.
std::string readAll(int fd);
/// One line of `fd`, without its end.
std::string readLine(int fd);
/// SIGTERM, then waits for the end.
void stop(pid_t pid);

} // namespace VexloKeychain::testing
