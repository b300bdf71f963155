#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Url.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// One HTTP request: URL, method token, header fields in the order they were set, optional
/// body and the time it may take. A plain value; any thread.
struct VEXLOHTTPFETCHER_EXPORT URLRequest {
    explicit URLRequest(Foundation::Url requestUrl) : url(std::move(requestUrl)) {}

    Foundation::Url url;
    std::string httpMethod = "GET";
    /// Sent with the request's "Content-Type", or as "application/octet-stream" when none is set.
    std::optional<Data> httpBody;
    /// The whole exchange must end within this time, else it fails with `URLError::timedOut`.
    /// It runs from the moment the request is sent, not while it waits for a connection.
    std::chrono::milliseconds timeoutInterval{std::chrono::seconds(60)};

    /// Whether the rider waits for the answer. `low` is for what nobody waits on (pictures): such
    /// a request waits behind every `normal` one of its host and leaves one of the host's
    /// connections to them, so a slow picture never holds up the rider's own requests.
    enum class Priority { low, normal };
    Priority priority = Priority::normal;

    /// Sets header `field` (names compare without regard to case), replacing an earlier value.
    void setValue(std::string value, std::string_view field);
    /// The value of header `field`, or none.
    [[nodiscard]] std::optional<std::string> value(std::string_view field) const;
    /// Every header field, in the order first set.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const noexcept
    {
        return m_headers;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_headers;
};

} // namespace VexloHttpFetcher
