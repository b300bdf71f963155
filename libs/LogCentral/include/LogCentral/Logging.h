#pragma once

#include "LogCentral/LogCentralExport.h"
#include "LogCentral/LogMessage.h"

namespace LogCentral {

/// A log sink. Registered sinks are shared (`std::shared_ptr<Logging>`) and kept for the life of
/// the process. Thread contract: `addMessage` may be called from several threads at once, on the
/// thread that logged; an implementation must be safe for that and may itself call `Logger`.
class LOGCENTRAL_EXPORT Logging {
public:
    virtual ~Logging() = default;

    virtual void addMessage(const LogMessage& message) = 0;

protected:
    Logging() = default;
    Logging(const Logging&) = default;
    Logging& operator=(const Logging&) = default;
};

} // namespace LogCentral
