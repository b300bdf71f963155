// A launch of the program as far as the single-instance check goes.
//   vexlo-instance-probe <socket> [link]: a second launch; hands its link to the running instance
//     (exit 0), or reports that it would have become the instance (exit 3).
//   vexlo-instance-probe --serve <socket>: becomes the instance, says "listening" on standard
//     output and runs until SIGTERM or SIGINT, which end it as the program's quit path does
//     (exit 0, the socket removed).

#include <cstdio>
#include <poll.h>
#include <string>
#include <string_view>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Shell/SingleInstance.h"
#include "Shell/TerminationSignals.h"

namespace {

int serve(const char* socket)
{
    Dispatch::VirtualTimeScheduler main;
    auto signals = VexloShell::TerminationSignals::install();
    if (!signals) {
        std::fprintf(stderr, "%s\n", signals.error().c_str());
        return 2;
    }
    auto started = VexloShell::SingleInstance::start(socket, "", main, [](const std::string&) {});
    if (!started || !started->instance) {
        std::fprintf(stderr, "%s\n", started ? "another instance runs" : started.error().c_str());
        return 2;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    pollfd watched{signals->readableDescriptor(), POLLIN, 0};
    while (::poll(&watched, 1, -1) <= 0) {
    }
    signals->take();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [link] | --serve <socket>\n", argv[0]);
        return 2;
    }
    if (std::string_view(argv[1]) == "--serve") {
        return argc == 3 ? serve(argv[2]) : 2;
    }
    Dispatch::VirtualTimeScheduler main;
    auto started = VexloShell::SingleInstance::start(argv[1], argc > 2 ? argv[2] : "", main, [](const std::string&) {});
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 2;
    }
    return started->instance ? 3 : 0;
}
