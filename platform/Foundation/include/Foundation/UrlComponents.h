#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"
#include "Foundation/Url.h"
#include "Foundation/UrlQueryItem.h"

namespace Foundation {

/// The parts of a URL, editable one by one and put together again with `url()`.
/// Parts are held decoded; encoding happens when the URL is formed.
/// Thread contract: a value type; any thread.
class FOUNDATION_EXPORT UrlComponents {
public:
    UrlComponents() = default;
    explicit UrlComponents(const Url& url);

    /// Splits an absolute URL into its parts (`ErrorCode::invalidUrl` when it is not one).
    static std::expected<UrlComponents, Error> parse(std::string_view text);
    /// Resolves `reference` against `base` first, then splits the result.
    static std::expected<UrlComponents, Error> resolving(std::string_view reference, const Url& base);

    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;
    std::optional<int> port;
    /// Decoded path, "/" separating its segments.
    std::string path;
    /// Decoded query items, in order; none when the URL has no query or one without items.
    /// An empty list forms a bare "?".
    std::optional<std::vector<UrlQueryItem>> queryItems;
    /// Decoded fragment; none means no "#".
    std::optional<std::string> fragment;

    /// Sets the path from already-encoded text (kept as it is, after checking it decodes).
    std::expected<void, Error> setPercentEncodedPath(std::string_view encodedPath);

    /// Appends one item, creating the query when there was none.
    void appendQueryItem(std::string name, std::optional<std::string> value);

    /// The encoded query text as `url()` writes it; none when `queryItems` is none.
    std::optional<std::string> percentEncodedQuery() const;
    std::string percentEncodedPath() const;

    /// Forms the URL: needs a scheme and a host. Names and values of query items are encoded
    /// with `UrlEncoding::encodeQueryComponent`.
    std::expected<Url, Error> url() const;

    /// Equal when every part and the encoded path are equal.
    friend bool operator==(const UrlComponents& lhs, const UrlComponents& rhs);

private:
    // Encoded form of a path set through setPercentEncodedPath, kept while `path` is unchanged.
    std::optional<std::pair<std::string, std::string>> m_encodedPath;
};

/// Declared here too: the export attribute cannot stand on a friend declaration.
FOUNDATION_EXPORT bool operator==(const UrlComponents& lhs, const UrlComponents& rhs);

} // namespace Foundation
