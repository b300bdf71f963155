#pragma once

#include <string>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// A transport failure: the request got no usable HTTP answer. `reason` keeps the transport's
/// own words. A plain value; any thread.
struct VEXLOHTTPFETCHER_EXPORT URLError {
    enum class Code {
        unknown,
        cancelled,
        badURL,         ///< the URL could not be formed or parsed
        unsupportedURL, ///< not https (plain http only to loopback), or a scheme we do not speak
        timedOut,
        cannotFindHost,
        cannotConnectToHost,   ///< refused or unreachable
        networkConnectionLost, ///< the connection dropped before a whole answer came
        badServerResponse,
        secureConnectionFailed,
        serverCertificateUntrusted,
        httpTooManyRedirects,
        dataLengthExceedsMaximum,
    };

    Code code = Code::unknown;
    std::string reason;
    std::string failingURL;

    /// "timedOut: Operation timed out after 200 milliseconds (https://...)".
    [[nodiscard]] std::string description() const;

    friend bool operator==(const URLError&, const URLError&) = default;
};

[[nodiscard]] VEXLOHTTPFETCHER_EXPORT const char* toString(URLError::Code code) noexcept;

} // namespace VexloHttpFetcher
