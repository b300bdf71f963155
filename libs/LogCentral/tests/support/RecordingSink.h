#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LogCentral/Logger.h"
#include "LogCentral/Logging.h"

namespace LogCentral::testing {

/// Keeps every message of one module identifier (tests share the process-wide logger).
class RecordingSink final : public Logging {
public:
    explicit RecordingSink(std::string bundleIdentifier, std::string tag = {})
        : m_bundleIdentifier(std::move(bundleIdentifier)), m_tag(std::move(tag))
    {}

    void addMessage(const LogMessage& message) override
    {
        if (message.bundleIdentifier() != m_bundleIdentifier) {
            return;
        }
        const std::scoped_lock lock(m_mutex);
        m_messages.push_back(message);
        if (m_order) {
            m_order->push_back(m_tag);
        }
    }

    /// A sink of `bundleIdentifier` added to the process's logger, with that identifier and
    /// `level` enabled (both stay so for the process, as the sink stays registered).
    static std::shared_ptr<RecordingSink> installed(std::string bundleIdentifier, LogLevel level)
    {
        auto sink = std::make_shared<RecordingSink>(bundleIdentifier);
        Logger::addLogging(sink);
        Logger::enableLevel(level);
        Logger::enableBundleIdentifier(std::move(bundleIdentifier));
        return sink;
    }

    void recordOrderInto(std::vector<std::string>* order) { m_order = order; }

    std::vector<LogMessage> messages() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_messages;
    }

private:
    std::string m_bundleIdentifier;
    std::string m_tag;
    std::vector<std::string>* m_order = nullptr;
    mutable std::mutex m_mutex;
    std::vector<LogMessage> m_messages;
};

} // namespace LogCentral::testing
