#pragma once

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/Method.h"
#include "VexloHttpFetcher/TypeBody.h"
#include "VexloHttpFetcher/URLError.h"
#include "VexloHttpFetcher/URLRequest.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Describes one endpoint call; the REST clients implement it (one case per endpoint) and
/// `request()` turns it into a `URLRequest`. Thread contract: implementations are immutable
/// values; `request()` is pure and may run on any thread.
class VEXLOHTTPFETCHER_EXPORT Resource {
public:
    virtual ~Resource() = default;

    /// `GET` unless overridden.
    [[nodiscard]] virtual Method method() const { return Method::GET; }
    /// Appended to `baseURL` as a path; may hold several segments separated by "/". Build each
    /// segment from outside text with `Foundation::UrlEncoding::encodePathSegment`: escapes
    /// already in the path are kept, other characters a path cannot hold are escaped.
    [[nodiscard]] virtual std::string path() const = 0;
    /// A JSON object: the parameters for the query or the body.
    [[nodiscard]] virtual nlohmann::json parameters() const = 0;
    /// Bearer token; absent or empty means an unauthenticated request (and no header fields).
    [[nodiscard]] virtual std::optional<std::string> token() const = 0;
    /// Absolute base URL of the service.
    [[nodiscard]] virtual std::string baseURL() const = 0;
    /// Body encoding; none means no body.
    [[nodiscard]] virtual std::optional<TypeBody> typeBody() const = 0;

    /// Builds the request: `baseURL` + `path`; by `typeBody` the parameters go into the query
    /// (`URL`, replacing any query of the base), a pretty-printed JSON body (`JSON`) or a form
    /// body of the text parameters (`SERIAL`, `MultiPart`); with a non-empty token the header
    /// fields "Authorization", "Accept" and the body's content headers; a JSON or `SERIAL` body
    /// carries its "Content-type" with or without a token; the method's raw value.
    /// `additionalParameters` has no effect. A base URL that does not parse, or a path that does
    /// not form a URL with it, is `URLError::badURL`.
    [[nodiscard]] std::expected<URLRequest, URLError>
    request(const nlohmann::json& additionalParameters = nlohmann::json::object()) const;

protected:
    Resource() = default;
    Resource(const Resource&) = default;
    Resource& operator=(const Resource&) = default;
};

} // namespace VexloHttpFetcher
