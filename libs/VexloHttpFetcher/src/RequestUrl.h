#pragma once

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/Url.h"
#include "Foundation/UrlQueryItem.h"
#include "VexloHttpFetcher/LoopbackHost.h"
#include "VexloHttpFetcher/URLError.h"

namespace VexloHttpFetcher::detail {

/// `baseURL` with `path` appended (exactly one "/" between them; escapes in `path` kept, other
/// characters a path cannot hold escaped) and, when `query` is given, its items as the whole
/// query. `URLError::badURL` when the base does not parse or the result forms no URL.
std::expected<Foundation::Url, URLError>
makeRequestUrl(std::string_view baseURL, std::string_view path,
               const std::optional<std::vector<Foundation::UrlQueryItem>>& query);

/// A path with every character outside the path set escaped, except "%XX" escapes already there.
std::string encodePathKeepingEscapes(std::string_view path);

/// As the public `VexloHttpFetcher::isLoopbackHost`.
inline bool isLoopbackHost(std::string_view host)
{
    return VexloHttpFetcher::isLoopbackHost(host);
}

} // namespace VexloHttpFetcher::detail
