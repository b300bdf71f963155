#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <spdlog/logger.h>

#include <VXCommDeviceFramework/ILoggerDelegate.h>

namespace VXCommDeviceFramework {

/// Owns the process-wide "Comms" logger every part of the library writes through. Constructing
/// one (the facade's first member) puts the standing logger in force at level 0: the standing
/// delegate given to it, else standard error (standard output belongs to the command-line tools'
/// and the benchmarks' reports); destroying it logs its last line there and closes the logger. Thread contract: every
/// member may be called from any thread; the shared logger is read and replaced under one lock, and a thread holding a
/// copy finishes its line on that copy.
class CommsLogger {
public:
    /// `standing` receives every line whenever no other delegate is set, from the first line
    /// logged while the facade is built to the last one logged while it is destroyed.
    explicit CommsLogger(std::shared_ptr<ILoggerDelegate> standing = nullptr);
    ~CommsLogger();
    CommsLogger(const CommsLogger&) = delete;
    CommsLogger& operator=(const CommsLogger&) = delete;

    /// The logger in force, or null after the last facade has closed it.
    [[nodiscard]] static std::shared_ptr<spdlog::logger> get();

    /// With a delegate every line goes to it; with null the standing logger returns (the standing
    /// delegate, else standard error). The stored level and the line pattern stay in force
    /// either way.
    static void setDelegate(std::shared_ptr<ILoggerDelegate> delegate);
    /// Clamped to 0..6.
    static void setLogLevel(int level);
    [[nodiscard]] static int logLevel();
    /// Logs `text` unchanged (no placeholders interpreted); `level` is clamped to 0..6.
    static void log(int level, std::string_view text);

    static constexpr const char* kLoggerName = "Comms";
    static constexpr const char* kPattern = "[%Y/%m/%d %T.%e][%t][%L] %v";
};

} // namespace VXCommDeviceFramework
