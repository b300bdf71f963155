#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "LogCentral/Logger.h"
#include "support/RecordingSink.h"

namespace VexloAnalytics::testing {

/// The error lines the module writes, from one process-wide sink (sinks stay for the process).
class LogCapture {
public:
    LogCapture() : m_start(sink().messages().size()) {}

    /// Error lines written since this capture began, by `function` ("" for any).
    [[nodiscard]] long errors(const std::string& function = {}) const
    {
        const auto messages = sink().messages();
        return std::count_if(messages.begin() + static_cast<long>(m_start), messages.end(),
                             [&](const LogCentral::LogMessage& message) {
                                 return message.level() == LogCentral::LogLevel::error &&
                                        (function.empty() || message.function() == function);
                             });
    }

private:
    static LogCentral::testing::RecordingSink& sink()
    {
        static const auto shared = [] {
            auto recording = std::make_shared<LogCentral::testing::RecordingSink>("Log");
            LogCentral::Logger::addLogging(recording);
            LogCentral::Logger::enableLevel(LogCentral::LogLevel::error);
            LogCentral::Logger::enableBundleIdentifier("Log");
            return recording;
        }();
        return *shared;
    }

    std::size_t m_start;
};

} // namespace VexloAnalytics::testing
