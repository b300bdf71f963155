#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// Percent-encoding of URL parts (RFC 3986). Input and output are UTF-8; every byte outside the
/// part's allowed set is written as "%" and two upper-case hexadecimal digits.
/// Thread contract: pure functions; any thread.
namespace UrlEncoding {

/// One path segment: everything but the unreserved characters and "!$&'()*+,;=:@" is escaped,
/// "/" included, so a user name or identifier can never add a path level. Use it for every
/// outside value that goes into a URL path.
FOUNDATION_EXPORT std::string encodePathSegment(std::string_view segment);

/// A path (segments keep their "/" separators): what a URL path cannot hold ("?", "#", "%",
/// spaces, non-ASCII, ...) is escaped.
FOUNDATION_EXPORT std::string encodePath(std::string_view path);

/// A query item's name or value: escapes what a query cannot hold and also "&", "=", "+" and
/// "#", so the item survives form decoding; ":", "/", "?", "@" and "," stay literal.
FOUNDATION_EXPORT std::string encodeQueryComponent(std::string_view component);

/// A fragment: like a query, with "&", "=" and "+" left literal.
FOUNDATION_EXPORT std::string encodeFragment(std::string_view fragment);

/// Replaces each "%XX" by its byte. A "%" not followed by two hexadecimal digits, or a result
/// that is not valid UTF-8, gives no value. "+" is left as it is.
FOUNDATION_EXPORT std::optional<std::string> percentDecode(std::string_view text);

} // namespace UrlEncoding

} // namespace Foundation
