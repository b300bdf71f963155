#pragma once

#include <optional>
#include <string>

#include "RouteShareLib/RouteShareLibExport.h"
#include "VexloHttpFetcher/URLError.h"

namespace RouteShareLib {

/// The kind of a linking failure. Its text form is the case's name.
enum class ThirdPartiesNetworksManagerErrorType {
    unknown,               ///< stands in for a missing transport error's text
    noDataReceived,        ///< a successful status answer without body
    vexloApiError,         ///< no HTTP answer, or a status outside 200-299
    jsonParseError,        ///< a successful status answer that does not read
    authentcationApiError, ///< the browser authorisation failed or was refused
    notValidUrl,           ///< the callback address has neither code nor error
    malformedRedirectUrl,  ///< the authorisation address cannot be built
    invalidState,          ///< a callback that answers no pending request (wrong, missing or repeated state)
};

[[nodiscard]] ROUTESHARELIB_EXPORT const char* toString(ThirdPartiesNetworksManagerErrorType type) noexcept;

/// The error the delegates receive. A plain value; any thread.
struct ROUTESHARELIB_EXPORT ThridPartiesNetworksManagerError {
    ThirdPartiesNetworksManagerErrorType type = ThirdPartiesNetworksManagerErrorType::unknown;
    std::optional<int> httpErrorCode;
    std::optional<std::string> originalErrorMessage;
    std::optional<VexloHttpFetcher::URLError> error;
    std::string description;

    friend bool operator==(const ThridPartiesNetworksManagerError&, const ThridPartiesNetworksManagerError&) = default;
};

} // namespace RouteShareLib
