#pragma once

#include <string>

namespace VexloDomain {

/// Hands the device library's log lines to the logging framework under the device
/// framework's identifier, and switches the framework's filters on. The program's start-up
/// registers an adapter of the device framework's LogListener that calls onLogReceived (that
/// framework sits beside this layer, not below it).
/// Thread contract: any thread; the forwarding and the enabling run later on the global queue.
class LogManager {
public:
    /// The device framework's levels, in its order.
    enum class DeviceLogLevel { info, debug, warning, error };

    /// The identifier under which device lines are logged.
    static constexpr const char* deviceBundleIdentifier = "VExlo.VexloConnDevice";
    /// The program's own identifier.
    static constexpr const char* programBundleIdentifier = "VExlo.VexloDezedoz";

    /// Enables info, error, warning and debug.
    static void enableAllLevels();
    /// Enables the identifiers of the libraries that log, the program's and the generic one.
    static void enableAllBundleIdentifiers();
    /// Both of the above at once, on the calling thread: a program's start, whose first lines
    /// (the device library's while it is built) would otherwise be dropped before the global
    /// queue turns.
    static void enableAllNow();
    static void setup() {}

    void onLogReceived(DeviceLogLevel level, const std::string& text) const;
};

} // namespace VexloDomain
