/*
 * Forwards device log lines to the logging framework and switches on the levels and identifiers it
 * lets through. The two queued enablers and onLogReceived() put their work on the global queue,
 * while enableAllNow() runs the same two helpers inline. No state is kept here, so the calls may
 * be repeated in any order.
 */
#include "Domain/LogManager.h"

#include <array>

#include "Dispatch/DispatchQueue.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloApiUser/UserClient.h"
#include "VexloPlayer/LogIdentifier.h"

namespace VexloDomain {

namespace {

void enableLevels()
{
    for (const auto level : {LogCentral::LogLevel::info, LogCentral::LogLevel::error, LogCentral::LogLevel::warning,
                             LogCentral::LogLevel::debug}) {
        LogCentral::Logger::enableLevel(level);
    }
}

// The array size is written out: with fewer than seven entries the rest would be empty strings,
// and the loop would enable those too.
void enableBundleIdentifiers()
{
    // The libraries that log under an identifier of their own, the program, the generic one.
    const std::array<std::string, 7> identifiers{LogManager::deviceBundleIdentifier,
                                                 VexloApiUser::UserClient::logIdentifier,
                                                 "com.vexlo.VexloAuth",
                                                 "VexloKeychain",
                                                 std::string(VexloPlayer::logIdentifier),
                                                 LogManager::programBundleIdentifier,
                                                 LogCentral::GenericLogIdentifier.get()};
    for (const auto& identifier : identifiers) {
        LogCentral::Logger::enableBundleIdentifier(identifier);
    }
}

} // namespace

void LogManager::enableAllLevels()
{
    Dispatch::DispatchQueue::global().async(enableLevels);
}

void LogManager::enableAllBundleIdentifiers()
{
    Dispatch::DispatchQueue::global().async(enableBundleIdentifiers);
}

void LogManager::enableAllNow()
{
    enableLevels();
    enableBundleIdentifiers();
}

void LogManager::onLogReceived(DeviceLogLevel level, const std::string& text) const
{
    // The lambda takes copies of the level and text, because the caller's string may be gone when
    // the queue runs it.
    Dispatch::DispatchQueue::global().async([level, text] {
        // The name is spelled out since __func__ inside the lambda would name its call operator
        // instead.
        constexpr const char* function = "onLogReceived(level:text:)";
        // Levels are matched by name, so the two enums need not share an order; a value outside
        // the four logs nothing.
        switch (level) {
        case DeviceLogLevel::info:
            LogCentral::Logger::info(text, __FILE__, function, deviceBundleIdentifier);
            break;
        case DeviceLogLevel::debug:
            LogCentral::Logger::debug(text, __FILE__, function, deviceBundleIdentifier);
            break;
        case DeviceLogLevel::warning:
            LogCentral::Logger::warn(text, __FILE__, function, deviceBundleIdentifier);
            break;
        case DeviceLogLevel::error:
            LogCentral::Logger::error(text, __FILE__, function, deviceBundleIdentifier);
            break;
        }
    });
}

} // namespace VexloDomain
