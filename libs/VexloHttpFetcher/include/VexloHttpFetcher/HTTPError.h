#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/ErrorValue.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// An answer whose status is outside 200 to 399. Its one shape: the status code, the client's
/// error domain, and user information whose "jsonData" entry holds the answer's body parsed as
/// JSON (any top-level value), or {"error": "Unknown error"} when the body is not JSON.
/// A plain value; any thread.
class VEXLOHTTPFETCHER_EXPORT HTTPError {
public:
    /// The domain of every error this client makes.
    static constexpr std::string_view errorDomain = "com.vexlo.VexloHttpFetcher";

    [[nodiscard]] static HTTPError badStatus(int statusCode, std::string domain, nlohmann::json userInfo);
    /// The error for an answer with `statusCode` and `body`, as the transport builds it.
    [[nodiscard]] static HTTPError fromResponse(int statusCode, std::string_view body);

    [[nodiscard]] int statusCode() const noexcept { return m_statusCode; }
    [[nodiscard]] const std::string& domain() const noexcept { return m_domain; }
    /// The status code.
    [[nodiscard]] int code() const noexcept { return m_statusCode; }
    /// A JSON object with the entry "jsonData".
    [[nodiscard]] const nlohmann::json& userInfo() const noexcept { return m_userInfo; }
    /// The "jsonData" entry (null when absent).
    [[nodiscard]] nlohmann::json jsonData() const;
    /// The same as a generic error object: domain, code = status code, user information.
    [[nodiscard]] ErrorValue value() const;

    [[nodiscard]] std::string description() const;

    friend bool operator==(const HTTPError&, const HTTPError&) = default;

private:
    HTTPError(int statusCode, std::string domain, nlohmann::json userInfo);

    int m_statusCode;
    std::string m_domain;
    nlohmann::json m_userInfo;
};

} // namespace VexloHttpFetcher
