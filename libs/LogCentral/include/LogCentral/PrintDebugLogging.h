#pragma once

#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "LogCentral/LogCentralExport.h"
#include "LogCentral/Logging.h"

namespace LogCentral {

/// Writes every message's description, quoted, as one line to standard output (or to the given
/// stream): enclosed in double quotes, with double quotes, backslashes and control characters
/// escaped. Thread contract: any thread; lines never mix.
class LOGCENTRAL_EXPORT PrintDebugLogging final : public Logging {
public:
    PrintDebugLogging();
    /// `out` must outlive the sink.
    explicit PrintDebugLogging(std::ostream& out);

    void addMessage(const LogMessage& message) override;

    /// `text` in its quoted debug form: "a\"b" for a"b; \t \n \r \0 by name, other control
    /// characters as \u{XX}.
    [[nodiscard]] static std::string quoted(std::string_view text);

private:
    std::ostream& m_out;
    std::mutex m_mutex;
};

} // namespace LogCentral
