/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop through a pipe. install()
 * puts the pipe's write end in a process-wide atomic before it registers the handler; the handler
 * writes the signal's number there as one byte, and take() drains the read end. Teardown goes the
 * other way round: default actions first, then the atomic, then the descriptors, so a signal that
 * comes after the reset no longer enters the handler.
 */
#include "Shell/TerminationSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace VexloShell {
namespace {

constexpr std::array handled{SIGTERM, SIGINT};

/// The pipe's write end for the handler; -1 while none is installed.
std::atomic<int> signalPipe{-1};

extern "C" void onTerminationSignal(int number)
{
    // write() may change errno, and the signal can land between another call's failure and the
    // check of its errno, so the old value is put back.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal for the loop: this one may be dropped.
    [[maybe_unused]] const auto written = ::write(signalPipe.load(), &byte, 1);
    errno = saved;
}

void restoreDefaults()
{
    for (const int number : handled) {
        std::signal(number, SIG_DFL); // NOLINT(cert-err33-c): nothing to do on failure
    }
}

} // namespace

std::expected<TerminationSignals, std::string> TerminationSignals::install()
{
    std::array<int, 2> ends{-1, -1};
    // Non-blocking on both ends: the handler cannot stall on a full pipe, and the loop in take()
    // ends on an empty one instead of waiting.
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return std::unexpected(std::string("cannot make the signal pipe: ") +
                               std::strerror(errno)); // NOLINT(concurrency-mt-unsafe)
    }
    int none = -1;
    // The exchange succeeds only while the slot holds -1, so a second install closes its own new
    // pipe and leaves the first one working.
    if (!signalPipe.compare_exchange_strong(none, ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::unexpected(std::string("the termination signals are handled already"));
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND acts per signal: after a SIGTERM, a first SIGINT still reaches the handler.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : handled) {
        if (::sigaction(number, &action, nullptr) != 0) {
            // Built before the clean-up, whose calls may overwrite errno.
            const std::string error = std::string("cannot handle signal ") + std::to_string(number) + ": " +
                                      std::strerror(errno); // NOLINT(concurrency-mt-unsafe)
            restoreDefaults();
            signalPipe.store(-1);
            ::close(ends[0]);
            ::close(ends[1]);
            return std::unexpected(error);
        }
    }
    return TerminationSignals(ends[0], ends[1]);
}

// The source is left with -1, so its destructor returns early and does not take the handlers from
// the new owner.
TerminationSignals::TerminationSignals(TerminationSignals&& other) noexcept
    : m_read(std::exchange(other.m_read, -1)), m_write(std::exchange(other.m_write, -1))
{}

TerminationSignals::~TerminationSignals()
{
    if (m_write < 0) {
        return;
    }
    restoreDefaults();
    signalPipe.store(-1);
    ::close(m_read);
    ::close(m_write);
}

int TerminationSignals::take()
{
    int last = 0;
    unsigned char byte = 0;
    while (::read(m_read, &byte, 1) == 1) {
        last = byte;
    }
    return last;
}

} // namespace VexloShell
