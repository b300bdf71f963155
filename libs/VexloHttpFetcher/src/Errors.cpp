/*
 * Gives the error types their texts and the values callers read from them. Error holds one
 * concrete error in a variant: its queries look for a single type, while its text comes from
 * whichever is held. An HTTPError made from a response stores the body under "jsonData" in its
 * user info, where jsonData() finds it again and value() passes it on.
 */
#include <string>

#include "VexloHttpFetcher/ClientError.h"
#include "VexloHttpFetcher/Error.h"
#include "VexloHttpFetcher/ErrorValue.h"
#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/URLError.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloHttpFetcher {

const char* toString(URLError::Code code) noexcept
{
    // There is no default case, so compilers that check switches can point out an enumerator
    // without a name; the final return covers values outside the enumeration.
    switch (code) {
    case URLError::Code::unknown:
        return "unknown";
    case URLError::Code::cancelled:
        return "cancelled";
    case URLError::Code::badURL:
        return "badURL";
    case URLError::Code::unsupportedURL:
        return "unsupportedURL";
    case URLError::Code::timedOut:
        return "timedOut";
    case URLError::Code::cannotFindHost:
        return "cannotFindHost";
    case URLError::Code::cannotConnectToHost:
        return "cannotConnectToHost";
    case URLError::Code::networkConnectionLost:
        return "networkConnectionLost";
    case URLError::Code::badServerResponse:
        return "badServerResponse";
    case URLError::Code::secureConnectionFailed:
        return "secureConnectionFailed";
    case URLError::Code::serverCertificateUntrusted:
        return "serverCertificateUntrusted";
    case URLError::Code::httpTooManyRedirects:
        return "httpTooManyRedirects";
    case URLError::Code::dataLengthExceedsMaximum:
        return "dataLengthExceedsMaximum";
    }
    return "unknown";
}

std::string URLError::description() const
{
    std::string text = toString(code);
    // Empty parts go together with their punctuation: timedOut with neither reason nor URL gives
    // just "timedOut".
    if (!reason.empty()) {
        text.append(": ").append(reason);
    }
    if (!failingURL.empty()) {
        text.append(" (").append(failingURL).append(")");
    }
    return text;
}

std::string ErrorValue::localizedDescription() const
{
    return "The operation could not be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

HTTPError::HTTPError(int statusCode, std::string domain, nlohmann::json userInfo)
    : m_statusCode(statusCode), m_domain(std::move(domain)), m_userInfo(std::move(userInfo))
{}

HTTPError HTTPError::badStatus(int statusCode, std::string domain, nlohmann::json userInfo)
{
    return HTTPError(statusCode, std::move(domain), std::move(userInfo));
}

HTTPError HTTPError::fromResponse(int statusCode, std::string_view body)
{
    auto parsed = VexloDecoder::parse(body); // any top-level value; empty or HTML bodies do not parse
    // A body that does not parse becomes {"error": "Unknown error"}, so the entry is there for
    // every response. The body "null" does parse and stays a JSON null.
    nlohmann::json jsonData = parsed ? std::move(*parsed) : nlohmann::json{{"error", "Unknown error"}};
    nlohmann::json userInfo = nlohmann::json::object();
    userInfo["jsonData"] = std::move(jsonData);
    return HTTPError(statusCode, std::string(errorDomain), std::move(userInfo));
}

nlohmann::json HTTPError::jsonData() const
{
    // The user info comes from the caller in badStatus and need not be an object. A null result
    // means either no entry or a stored null.
    if (m_userInfo.is_object()) {
        if (const auto it = m_userInfo.find("jsonData"); it != m_userInfo.end()) {
            return *it;
        }
    }
    return nullptr;
}

ErrorValue HTTPError::value() const
{
    return ErrorValue{m_domain, m_statusCode, m_userInfo};
}

std::string HTTPError::description() const
{
    return "HTTP status " + std::to_string(m_statusCode) + " (" + m_domain + ")";
}

std::string ClientError::description() const
{
    switch (m_case) {
    case Case::badStatus:
        return "badStatus " + std::to_string(m_statusCode) + ": " + m_description;
    case Case::couldNotDecodeJSON:
        return "couldNotDecodeJSON";
    case Case::noReachability:
        return "noReachability";
    case Case::badRefreshToken:
        return "badRefreshToken";
    }
    return "unknown";
}

bool Error::isNoReachability() const noexcept
{
    const auto* error = as<ClientError>();
    return error != nullptr && error->kind() == ClientError::Case::noReachability;
}

int Error::httpStatusCode() const noexcept
{
    // Only an HTTPError is asked for its status; other errors give 0, including a ClientError of
    // the badStatus case.
    const auto* error = as<HTTPError>();
    return error != nullptr ? error->statusCode() : 0;
}

std::string Error::localizedDescription() const
{
    // Each type the variant can hold must have description(), or this does not compile.
    return std::visit([](const auto& error) { return error.description(); }, m_value);
}

} // namespace VexloHttpFetcher
