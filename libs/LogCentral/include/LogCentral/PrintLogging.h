#pragma once

#include <iosfwd>
#include <mutex>

#include "LogCentral/LogCentralExport.h"
#include "LogCentral/Logging.h"

namespace LogCentral {

/// Writes each `info` message's description as one line to standard output (or to the given
/// stream); messages of other levels write nothing. Thread contract: any thread; lines never mix.
class LOGCENTRAL_EXPORT PrintLogging final : public Logging {
public:
    PrintLogging();
    /// `out` must outlive the sink.
    explicit PrintLogging(std::ostream& out);

    void addMessage(const LogMessage& message) override;

private:
    std::ostream& m_out;
    std::mutex m_mutex;
};

} // namespace LogCentral
