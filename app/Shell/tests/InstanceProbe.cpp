// A second launch of the program as far as the single-instance check goes: hands its link to
// the running instance (exit 0), or reports that it would have become the instance (exit 3).
// Usage: vexlo-instance-probe <socket> [link]

#include <cstdio>
#include <string>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Shell/SingleInstance.h"

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [link]\n", argv[0]);
        return 2;
    }
    Dispatch::VirtualTimeScheduler main;
    auto started = VexloShell::SingleInstance::start(argv[1], argc > 2 ? argv[2] : "", main, [](const std::string&) {});
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 2;
    }
    return started->instance ? 3 : 0;
}
