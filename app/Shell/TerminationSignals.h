#pragma once

#include <expected>
#include <string>

namespace VexloShell {

/// Turns SIGTERM and SIGINT into something the event loop reads: the handler only writes a byte
/// to a pipe (all a signal handler may safely do), and the loop watches the pipe's read end and
/// then ends the program the ordinary way, so everything the quit path removes (the instance's
/// socket among it) is removed. A second signal of the same kind ends the process at once (the
/// handler gives the signal back its default action), for a quit path that hangs.
/// Thread contract: one per process, made and dropped on the main thread before and after the
/// loop; the handler runs on whichever thread the signal arrives on.
class TerminationSignals {
public:
    /// Installs the handlers; an error when the pipe cannot be made or one is installed already.
    [[nodiscard]] static std::expected<TerminationSignals, std::string> install();

    /// Gives both signals back their default action and closes the pipe.
    ~TerminationSignals();
    TerminationSignals(TerminationSignals&& other) noexcept;
    TerminationSignals& operator=(TerminationSignals&&) = delete;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// Readable once a signal arrived.
    [[nodiscard]] int readableDescriptor() const { return m_read; }
    /// Empties the pipe; the number of the last signal read, 0 when none was there.
    int take();

private:
    TerminationSignals(int read, int write) : m_read(read), m_write(write) {}

    int m_read = -1;
    int m_write = -1;
};

} // namespace VexloShell
