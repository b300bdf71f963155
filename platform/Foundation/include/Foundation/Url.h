#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"
#include "Foundation/UrlQueryItem.h"

namespace Foundation {

/// An absolute URL, parsed and normalised by libcurl's URL parser. Any scheme is accepted
/// ("https", "vexlofitness", ...); the text of an Url is always a well-formed URL.
/// Thread contract: a value type; any thread.
class FOUNDATION_EXPORT Url {
public:
    /// Parses an absolute URL. Characters a URL cannot hold (spaces, non-ASCII) are
    /// percent-encoded rather than refused. Relative references, empty text, hosts that are not
    /// host names and ports out of range give `ErrorCode::invalidUrl`.
    static std::expected<Url, Error> parse(std::string_view text);

    /// Resolves a reference (absolute or relative, RFC 3986) against this URL.
    std::expected<Url, Error> resolve(std::string_view reference) const;

    /// Appends one path component, so that callers can join a base address and a path without
    /// minding slashes: exactly one "/"
    /// joins the present path and the component (whatever slashes either side brings), "/" inside
    /// the component stays a separator, and characters a path cannot hold ("?", "#", space,
    /// non-ASCII, a "%" that starts no escape) are percent-encoded. Escapes already in the component
    /// ("%2F") are kept, so segments encoded with `UrlEncoding::encodePathSegment` pass unchanged.
    /// The query and fragment are kept. An empty component leaves the URL as it is.
    Url appendingPathComponent(std::string_view component) const;

    /// Appends one segment holding outside text (a user name, an identifier): it is encoded with
    /// `UrlEncoding::encodePathSegment`, so "/", "?", "#" and ".." inside it stay part of it.
    Url appendingPathSegment(std::string_view segment) const;

    /// The whole URL as text.
    const std::string& absoluteString() const { return m_text; }

    std::string scheme() const;
    /// Host name as written (IPv6 addresses with their brackets); empty when there is none.
    std::string host() const;
    /// Port written in the URL; none when it has no explicit port.
    std::optional<int> port() const;
    /// Path, percent-decoded ("/users/a%20b" reads "/users/a b"); the encoded text if it does not
    /// decode to UTF-8.
    std::string path() const;
    std::string percentEncodedPath() const;
    /// Query without the "?", as written (percent-encoded); none when the URL has no query.
    std::optional<std::string> query() const;
    /// Fragment without the "#", as written; none when there is no fragment.
    std::optional<std::string> fragment() const;
    /// The query split into decoded items, in order; empty when there is no query.
    std::vector<UrlQueryItem> queryItems() const;

    friend bool operator==(const Url&, const Url&) = default;

private:
    explicit Url(std::string text) : m_text(std::move(text)) {}
    friend class UrlComponents;
    friend class UrlFactory;

    std::string m_text;
};

} // namespace Foundation
