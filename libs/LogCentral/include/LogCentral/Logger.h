#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/LogCentralExport.h"
#include "LogCentral/LogLevel.h"
#include "LogCentral/LogMessage.h"
#include "LogCentral/Logging.h"
#include "LogCentral/TextRendering.h"

namespace LogCentral {

/// The process-wide logging facade. A message reaches the sinks only when both its level and
/// its module identifier are enabled; until then it is dropped without being rendered. Sinks
/// stay registered for the life of the process.
///
/// Thread contract: every operation may be called from any thread. A change made through
/// `addLogging`, `enable...` or `disable...` is seen by every later logging call from any
/// thread. Rendering and delivery run on the logging thread, outside the lock, in registration
/// order; a sink may log in turn.
///
/// The message is a callable producing any value (`[&] { return expensive(); }`), called only
/// after both filters pass; a plain value is accepted too, for texts that cost nothing.
/// `file` and `function` are the caller's `__FILE__` and `__func__`.
class LOGCENTRAL_EXPORT Logger {
public:
    Logger() = delete;

    static void addLogging(std::shared_ptr<Logging> sink);
    static void enableLevel(LogLevel level);
    static void disableLevel(LogLevel level);
    static void enableBundleIdentifier(std::string bundleIdentifier);
    static void disableBundleIdentifier(std::string_view bundleIdentifier);

    template <class Message>
    static void debug(Message&& message, std::string_view file, std::string_view function,
                      std::string_view bundleIdentifier)
    {
        log(LogLevel::debug, std::forward<Message>(message), file, function, bundleIdentifier);
    }
    template <class Message>
    static void info(Message&& message, std::string_view file, std::string_view function,
                     std::string_view bundleIdentifier)
    {
        log(LogLevel::info, std::forward<Message>(message), file, function, bundleIdentifier);
    }
    template <class Message>
    static void warn(Message&& message, std::string_view file, std::string_view function,
                     std::string_view bundleIdentifier)
    {
        log(LogLevel::warning, std::forward<Message>(message), file, function, bundleIdentifier);
    }
    template <class Message>
    static void error(Message&& message, std::string_view file, std::string_view function,
                      std::string_view bundleIdentifier)
    {
        log(LogLevel::error, std::forward<Message>(message), file, function, bundleIdentifier);
    }

    /// The same four operations with a shared identifier such as `GenericLogIdentifier`, read
    /// at the moment of the call.
    template <class Message>
    static void debug(Message&& message, std::string_view file, std::string_view function,
                      const SharedIdentifier& bundleIdentifier)
    {
        debug(std::forward<Message>(message), file, function, std::string_view(bundleIdentifier.get()));
    }
    template <class Message>
    static void info(Message&& message, std::string_view file, std::string_view function,
                     const SharedIdentifier& bundleIdentifier)
    {
        info(std::forward<Message>(message), file, function, std::string_view(bundleIdentifier.get()));
    }
    template <class Message>
    static void warn(Message&& message, std::string_view file, std::string_view function,
                     const SharedIdentifier& bundleIdentifier)
    {
        warn(std::forward<Message>(message), file, function, std::string_view(bundleIdentifier.get()));
    }
    template <class Message>
    static void error(Message&& message, std::string_view file, std::string_view function,
                      const SharedIdentifier& bundleIdentifier)
    {
        error(std::forward<Message>(message), file, function, std::string_view(bundleIdentifier.get()));
    }

    /// Whether a message of `level` from `bundleIdentifier` would be delivered now.
    [[nodiscard]] static bool isEnabled(LogLevel level, std::string_view bundleIdentifier);

    /// Hands `message` to every registered sink, in registration order, on this thread.
    static void deliverMessage(const LogMessage& message);

private:
    template <class Message>
    static void log(LogLevel level, Message&& message, std::string_view file, std::string_view function,
                    std::string_view bundleIdentifier)
    {
        if (!isEnabled(level, bundleIdentifier)) {
            return;
        }
        std::string text;
        if constexpr (std::invocable<Message&>) {
            text = detail::renderText(std::forward<Message>(message)());
        } else {
            text = detail::renderText(message);
        }
        deliverMessage(LogMessage(file, std::string(function), std::move(text), level, std::string(bundleIdentifier)));
    }
};

} // namespace LogCentral
