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
    std::chrono::milliseconds timeoutInterval{std::chrono::seconds(60)};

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
