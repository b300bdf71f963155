#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "Foundation/Error.h"

namespace Foundation::detail {

/// Owns one libcurl URL handle and translates its errors.
class CurlUrl {
public:
    CurlUrl();

    /// Sets (or, with a URL already held, resolves) the whole URL.
    std::expected<void, Error> setUrl(std::string_view text);
    std::expected<void, Error> setPart(CURLUPart part, const std::string& value);
    /// The part as curl holds it (encoded); none when the URL has no such part.
    std::optional<std::string> part(CURLUPart part) const;
    std::string url() const;

private:
    struct Deleter {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    std::unique_ptr<CURLU, Deleter> m_handle;
};

/// Makes outside text acceptable to curl's parser: bytes a URL can never hold (space,
/// non-ASCII, "<>\"{}|\\^`" and a "%" that starts no escape) become percent escapes.
std::string escapeUrlText(std::string_view text);

/// The text libcurl forms for `text` (see `Url::parse`), checked to hold only URL characters.
std::expected<std::string, Error> curlParsedText(std::string_view text);

/// Encodes a path like `UrlEncoding::encodePath` but keeps well-formed "%XX" escapes.
std::string encodePathKeepingEscapes(std::string_view path);

} // namespace Foundation::detail
