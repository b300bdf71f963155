#pragma once

#include <string>

namespace VexloAnalytics {

/// Why the analytics module could not do what it was asked. Compared by case.
enum class ErrorManagerAnalytics {
    /// No project token in the settings: analytics are off.
    mixpanelTokenNotFound,
    fabricTokenNotFound,
    /// A property value of a kind the analytics service does not take.
    propertieInvalid,
    emptyNameEvent,
    emptyAlias,
    unknown,
    /// No analytics service address for the environment in force: analytics are off.
    serviceAddressNotFound,
};

/// A sentence for the log.
std::string localizedDescription(ErrorManagerAnalytics error);
/// Writes the error's sentence as one error line of the caller's `file` and `function`.
void logError(ErrorManagerAnalytics error, const char* file, const char* function);

} // namespace VexloAnalytics
