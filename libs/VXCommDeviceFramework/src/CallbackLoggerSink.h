#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

#include <VXCommDeviceFramework/ILoggerDelegate.h>

namespace VXCommDeviceFramework {

/// spdlog sink that hands each formatted line to an ILoggerDelegate, which it keeps alive.
/// Thread contract: serialised by the base sink's mutex.
class CallbackLoggerSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CallbackLoggerSink(std::shared_ptr<ILoggerDelegate> delegate) : m_delegate(std::move(delegate)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        const std::string line(formatted.data(), formatted.size());
        try {
            m_delegate->writeLog(static_cast<int>(msg.level), line);
        } catch (...) {
            // A client's exception must not unwind through the logging call site.
        }
    }
    void flush_() override {}

private:
    std::shared_ptr<ILoggerDelegate> m_delegate;
};

} // namespace VXCommDeviceFramework
