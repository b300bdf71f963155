#pragma once

#include <mutex>
#include <string>

#include "LogCentral/LogCentralExport.h"

namespace LogCentral {

/// A process-wide text that can be read and replaced from any thread (guarded by a mutex, so a
/// change while another thread logs is no data race).
class LOGCENTRAL_EXPORT SharedIdentifier {
public:
    explicit SharedIdentifier(std::string initial);

    SharedIdentifier(const SharedIdentifier&) = delete;
    SharedIdentifier& operator=(const SharedIdentifier&) = delete;

    [[nodiscard]] std::string get() const;
    void set(std::string value);
    SharedIdentifier& operator=(std::string value);

private:
    mutable std::mutex m_mutex;
    std::string m_value;
};

/// The module identifier for log lines of callers without one of their own; initially "Log".
/// Like any identifier it logs only once enabled (`Logger::enableBundleIdentifier`).
LOGCENTRAL_EXPORT extern SharedIdentifier GenericLogIdentifier;

} // namespace LogCentral
