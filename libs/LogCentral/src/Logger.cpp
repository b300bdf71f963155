/*
 * Keeps the process's sinks and its enabled levels and identifiers behind one reader-writer lock.
 * Both sets start empty, so `isEnabled` answers false until a level and an identifier have each
 * been enabled. `deliverMessage` does not consult the sets; the check has to come before it.
 */
#include "LogCentral/Logger.h"

#include <functional>
#include <unordered_set>
#include <vector>

#include "LogCentral/ReadWriteLock.h"

namespace LogCentral {

namespace {

// Together with `std::equal_to<>` this lets the set be searched by a `std::string_view` without
// building a `std::string`.
struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using SinkList = std::vector<std::shared_ptr<Logging>>;

struct LoggerState {
    ReadWriteLock loggerLock{"loggerLock"};
    // Copy on write: delivery takes the current list under a read and iterates it unlocked.
    std::shared_ptr<const SinkList> sinkList = std::make_shared<const SinkList>();
    std::unordered_set<LogLevel> enabledLevelSet;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> enabledIdentifierSet;
};

LoggerState& state()
{
    static LoggerState instance; // created once, thread-safely, on first use
    return instance;
}

} // namespace

void Logger::addLogging(std::shared_ptr<Logging> sink)
{
    // Null sinks never enter the list, which is why `deliverMessage` can call each entry
    // unchecked.
    if (!sink) {
        return;
    }
    auto& s = state();
    s.loggerLock.write([&] {
        // The published list is never modified: a delivery already under way finishes on its old
        // list, and the new sink gets messages whose delivery starts later.
        auto next = std::make_shared<SinkList>(*s.sinkList);
        next->push_back(std::move(sink));
        s.sinkList = std::move(next);
    });
}

void Logger::enableLevel(LogLevel level)
{
    auto& s = state();
    s.loggerLock.write([&] { s.enabledLevelSet.insert(level); });
}

void Logger::disableLevel(LogLevel level)
{
    auto& s = state();
    s.loggerLock.write([&] { s.enabledLevelSet.erase(level); });
}

void Logger::enableBundleIdentifier(std::string bundleIdentifier)
{
    auto& s = state();
    s.loggerLock.write([&] { s.enabledIdentifierSet.insert(std::move(bundleIdentifier)); });
}

void Logger::disableBundleIdentifier(std::string_view bundleIdentifier)
{
    auto& s = state();
    s.loggerLock.write([&] {
        if (const auto it = s.enabledIdentifierSet.find(bundleIdentifier); it != s.enabledIdentifierSet.end()) {
            s.enabledIdentifierSet.erase(it);
        }
    });
}

bool Logger::isEnabled(LogLevel level, std::string_view bundleIdentifier)
{
    const auto& s = state();
    return s.loggerLock.read(
        [&] { return s.enabledLevelSet.contains(level) && s.enabledIdentifierSet.contains(bundleIdentifier); });
}

void Logger::deliverMessage(const LogMessage& message)
{
    const auto& s = state();
    // Only the pointer is taken under the lock. Were the lock held during the calls, a sink that
    // adds a sink or changes a level would wait for itself.
    const auto sinks = s.loggerLock.read([&] { return s.sinkList; });
    for (const auto& sink : *sinks) {
        sink->addMessage(message);
    }
}

} // namespace LogCentral
