#include "CommsLogger.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "CallbackLoggerSink.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

struct LoggerState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> log;
    int level = 0;
    bool isDefaultLogger = true;
    std::shared_ptr<ILoggerDelegate> standing;
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

std::shared_ptr<spdlog::logger> makeDelegateLogger(std::shared_ptr<ILoggerDelegate> delegate)
{
    return std::make_shared<spdlog::logger>(CommsLogger::kLoggerName,
                                            std::make_shared<CallbackLoggerSink>(std::move(delegate)));
}

// The standing delegate's logger, else standard error: standard output is the command-line
// tools' and the benchmarks' reports (called with the state's lock held).
std::shared_ptr<spdlog::logger> makeDefaultLogger(const LoggerState& s)
{
    if (s.standing) {
        return makeDelegateLogger(s.standing);
    }
    return std::make_shared<spdlog::logger>(CommsLogger::kLoggerName,
                                            std::make_shared<spdlog::sinks::stderr_sink_mt>());
}

// Every replacement keeps the stored level and the pattern (called with the state's lock held).
void install(LoggerState& s, std::shared_ptr<spdlog::logger> logger, bool isDefault)
{
    logger->set_level(detail::toSpdLevel(s.level));
    logger->set_pattern(CommsLogger::kPattern, spdlog::pattern_time_type::local);
    s.log = std::move(logger);
    s.isDefaultLogger = isDefault;
}

} // namespace

CommsLogger::CommsLogger(std::shared_ptr<ILoggerDelegate> standing)
{
    // The library never registers its logger, so in practice this always resets to the standing one.
    if (spdlog::get(kLoggerName)) {
        return;
    }
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.level = 0;
    s.standing = std::move(standing);
    install(s, makeDefaultLogger(s), true);
}

CommsLogger::~CommsLogger()
{
    logDebug("Closing logger");
    // Only our own name is dropped: other libraries of the process may keep loggers registered.
    spdlog::drop(kLoggerName);
    auto& s = state();
    std::shared_ptr<spdlog::logger> released;
    std::shared_ptr<ILoggerDelegate> standing; // both released after the lock
    {
        std::lock_guard guard(s.mutex);
        released = std::move(s.log);
        s.log.reset();
        standing = std::move(s.standing);
    }
}

std::shared_ptr<spdlog::logger> CommsLogger::get()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.log;
}

void CommsLogger::setDelegate(std::shared_ptr<ILoggerDelegate> delegate)
{
    auto& s = state();
    std::shared_ptr<spdlog::logger> previous; // released after the lock
    std::lock_guard guard(s.mutex);
    if (delegate) {
        previous = s.log;
        install(s, makeDelegateLogger(std::move(delegate)), false);
    } else if (!s.isDefaultLogger || !s.log) {
        previous = s.log;
        install(s, makeDefaultLogger(s), true);
    } else {
        install(s, s.log, true);
    }
}

void CommsLogger::setLogLevel(int level)
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.level = std::clamp(level, 0, 6);
    if (s.log) {
        s.log->set_level(detail::toSpdLevel(s.level));
    }
}

int CommsLogger::logLevel()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.level;
}

void CommsLogger::log(int level, std::string_view text)
{
    if (level >= 6) {
        return; // "off" delivers nothing
    }
    if (auto logger = get()) {
        logger->log(detail::toSpdLevel(level), spdlog::string_view_t(text.data(), text.size()));
    }
}

} // namespace VXCommDeviceFramework
