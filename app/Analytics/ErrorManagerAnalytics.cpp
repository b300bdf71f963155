/*
 * Maps each error of the module to a fixed sentence and writes that sentence to the log.
 * logError() gets its text from localizedDescription(), so both always word an error the same way.
 */
#include "Analytics/ErrorManagerAnalytics.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloAnalytics {

std::string localizedDescription(ErrorManagerAnalytics error)
{
    // There is no default label, so a compiler can warn when a new error lacks a sentence. The
    // unknown case and values outside the enumeration share the last return.
    switch (error) {
    case ErrorManagerAnalytics::mixpanelTokenNotFound:
        return "The analytics project token is not configured; analytics are off.";
    case ErrorManagerAnalytics::fabricTokenNotFound:
        return "The crash-reporting token is not configured.";
    case ErrorManagerAnalytics::propertieInvalid:
        return "An analytics property has a value of a kind the analytics service does not take.";
    case ErrorManagerAnalytics::emptyNameEvent:
        return "An analytics event has no name.";
    case ErrorManagerAnalytics::emptyAlias:
        return "An analytics alias is empty.";
    case ErrorManagerAnalytics::serviceAddressNotFound:
        return "The analytics service address is not configured; analytics are off.";
    case ErrorManagerAnalytics::unknown:
        break;
    }
    return "The analytics module failed for an unknown reason.";
}

void logError(ErrorManagerAnalytics error, const char* file, const char* function)
{
    // The error is captured by value, so the callable stays valid whenever the logger runs it.
    LogCentral::Logger::error([error] { return localizedDescription(error); }, file, function,
                              LogCentral::GenericLogIdentifier);
}

} // namespace VexloAnalytics
