/*
 * Parses, resolves, extends and takes apart URLs, with libcurl's URL parser behind a small owning
 * handle. Text is escaped where needed, handed to curl, read back in normalised form and kept only
 * if that form parses again to itself; text that plainHttpUrl accepts skips this route. The
 * accessors work from the stored text and parse it again with a fresh handle on each call. Bad
 * input comes back as an Error value, while a handle that cannot be allocated throws
 * std::bad_alloc.
 */
#include "Foundation/Url.h"

#include <new>

#include "CurlUrl.h"
#include "Foundation/UrlEncoding.h"
#include "PlainHttpUrl.h"

namespace Foundation {

namespace detail {

namespace {
// Lets curl take URLs whose scheme it has no protocol for; without the flag, setting such a URL
// fails.
constexpr unsigned kSetFlags = CURLU_NON_SUPPORT_SCHEME;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

// curl_url() returns null when memory runs out. Throwing here lets the other methods use the
// handle without testing it.
CurlUrl::CurlUrl() : m_handle(curl_url())
{
    if (!m_handle) {
        throw std::bad_alloc();
    }
}

std::expected<void, Error> CurlUrl::setUrl(std::string_view text)
{
    // curl reads a C string and would stop at the NUL, so "a\0b" would be parsed as "a" and its
    // tail silently dropped.
    if (text.find('\0') != std::string_view::npos) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "URL text holds a NUL byte"));
    }
    const std::string escaped = escapeUrlText(text);
    const CURLUcode code = curl_url_set(m_handle.get(), CURLUPART_URL, escaped.c_str(), kSetFlags);
    if (code != CURLUE_OK) {
        // The input is quoted up to 200 bytes, so that a huge text does not end up whole in the
        // message.
        return std::unexpected(Error(ErrorCode::invalidUrl, std::string(curl_url_strerror(code)) + ": \"" +
                                                                std::string(text.substr(0, 200)) + "\""));
    }
    return {};
}

std::expected<void, Error> CurlUrl::setPart(CURLUPart part, const std::string& value)
{
    const CURLUcode code = curl_url_set(m_handle.get(), part, value.c_str(), kSetFlags);
    if (code != CURLUE_OK) {
        return std::unexpected(Error(ErrorCode::invalidUrl, curl_url_strerror(code)));
    }
    return {};
}

// Gives no value both for a part the URL lacks and for a curl error. With flags 0 curl adds no
// default port, so a port shows up only if the URL names one.
std::optional<std::string> CurlUrl::part(CURLUPart part) const
{
    char* value = nullptr;
    const CURLUcode code = curl_url_get(m_handle.get(), part, &value, 0);
    if (code != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    // The text is curl's allocation, so it is copied first and then released with curl_free.
    std::string result(value);
    curl_free(value);
    return result;
}

std::string CurlUrl::url() const
{
    return part(CURLUPART_URL).value_or(std::string());
}

// Encodes the stretches between valid escapes and copies the escapes through: "a b%20c" becomes
// "a%20b%20c", not "a%20b%2520c". A '%' without two hex digits after it falls into a stretch and
// becomes "%25".
std::string encodePathKeepingEscapes(std::string_view path)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && isHex(path[i + 1]) && isHex(path[i + 2])) {
            out += UrlEncoding::encodePath(path.substr(start, i - start));
            out += path.substr(i, 3);
            // Together with the loop's own step this passes the whole escape; the next stretch
            // starts right behind it.
            i += 2;
            start = i + 1;
        }
    }
    out += UrlEncoding::encodePath(path.substr(start));
    return out;
}

// Escapes bytes from 0x80 up, the listed characters and any '%' that starts no valid escape: "50%"
// becomes "50%25" and the bytes C3 A9 become "%C3%A9". Delimiters such as '/', '?' and '#' pass,
// so the structure of the URL stays. A second run changes nothing, because the output holds only
// valid escapes.
std::string escapeUrlText(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    static constexpr std::string_view kNeverInUrl = " <>\"{}|\\^`";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool strayPercent = c == '%' && !(i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]));
        if (c >= 0x80 || kNeverInUrl.find(static_cast<char>(c)) != std::string_view::npos || strayPercent) {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace detail

// Wraps text in a Url without testing it, so callers must pass text that has already gone through
// the parser.
class UrlFactory {
public:
    static Url make(std::string text) { return Url(std::move(text)); }
};

namespace {

// curl decodes escapes in host names, so "%7F" there comes back as a raw control byte: such a
// result is not a URL anyone can use or parse again.
std::expected<std::string, Error> checkedText(std::string text, std::string_view input)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return std::unexpected(Error(ErrorCode::invalidUrl, "URL holds characters no URL may hold: \"" +
                                                                    std::string(input.substr(0, 200)) + "\""));
        }
    }
    return text;
}

// libcurl writes some URLs as text that means something else or that it refuses itself: a file:
// URL loses its query ("file:/a?b" -> "file:///a") and short forms such as "file:00" come out as
// "file://00", which the next parse rejects. A URL is only handed out when its text keeps the query
// and parses again to the same text.
std::expected<std::string, Error> normalisedText(const detail::CurlUrl& handle, std::string_view input)
{
    std::string text = handle.url();
    const auto query = handle.part(CURLUPART_QUERY);
    // Only a query with content has to survive; an empty one may vanish from the text.
    if (query && !query->empty() && text.find('?') == std::string::npos) {
        return std::unexpected(
            Error(ErrorCode::invalidUrl, "URL cannot keep its query: \"" + std::string(input.substr(0, 200)) + "\""));
    }
    // A fresh handle is needed: one that already holds a URL would resolve the text against it,
    // and text that cannot stand alone could pass.
    detail::CurlUrl again;
    if (!again.setUrl(text) || again.url() != text) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "URL does not parse again once normalised: \"" +
                                                                std::string(input.substr(0, 200)) + "\""));
    }
    return checkedText(std::move(text), input);
}

// Builds the Url from what the handle holds; input serves only to be quoted in errors.
std::expected<Url, Error> checked(const detail::CurlUrl& handle, std::string_view input)
{
    auto checkedUrl = normalisedText(handle, input);
    if (!checkedUrl) {
        return std::unexpected(std::move(checkedUrl.error()));
    }
    return UrlFactory::make(std::move(*checkedUrl));
}

} // namespace

namespace detail {

// Takes the full curl route without trying the plain form, and returns bare text that Url::parse
// wraps.
std::expected<std::string, Error> curlParsedText(std::string_view text)
{
    if (text.empty()) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "empty URL"));
    }
    CurlUrl handle;
    if (auto set = handle.setUrl(text); !set) {
        return std::unexpected(set.error());
    }
    return normalisedText(handle, text);
}

} // namespace detail

std::expected<Url, Error> Url::parse(std::string_view text)
{
    // Most URLs (every one a server sends) have the plain form, which needs no libcurl handle.
    if (auto plain = detail::plainHttpUrl(text)) {
        return UrlFactory::make(std::move(*plain));
    }
    auto parsed = detail::curlParsedText(text);
    if (!parsed) {
        return std::unexpected(std::move(parsed.error()));
    }
    return UrlFactory::make(std::move(*parsed));
}

std::expected<Url, Error> Url::resolve(std::string_view reference) const
{
    detail::CurlUrl handle;
    if (auto set = handle.setUrl(m_text); !set) {
        return std::unexpected(set.error());
    }
    if (auto set = handle.setUrl(reference); !set) {
        return std::unexpected(set.error());
    }
    return checked(handle, reference);
}

// Joins with one slash: the path's trailing slashes and the component's leading ones are dropped,
// so "/a/" and "/b" give "/a/b", and a component of just "/" gives "/a/". A '?' or '#' in the
// component is escaped and starts no query or fragment.
Url Url::appendingPathComponent(std::string_view component) const
{
    if (component.empty()) {
        return *this;
    }
    detail::CurlUrl handle;
    if (!handle.setUrl(m_text)) {
        return *this; // cannot happen: m_text came from the parser
    }
    std::string path = handle.part(CURLUPART_PATH).value_or(std::string());
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    std::size_t start = 0;
    while (start < component.size() && component[start] == '/') {
        ++start;
    }
    path += '/';
    path += detail::encodePathKeepingEscapes(component.substr(start));
    // Put the text together from the parts as they stand: curl's path setter rewrites escapes.
    std::string text = handle.part(CURLUPART_SCHEME).value_or(std::string()) + "://";
    // The parts come from curl with their escapes, so they are put back without encoding them
    // again.
    if (const auto user = handle.part(CURLUPART_USER)) {
        text += *user;
        if (const auto password = handle.part(CURLUPART_PASSWORD)) {
            text += ':' + *password;
        }
        text += '@';
    }
    text += handle.part(CURLUPART_HOST).value_or(std::string());
    if (const auto port = handle.part(CURLUPART_PORT)) {
        text += ':' + *port;
    }
    text += path;
    if (const auto query = handle.part(CURLUPART_QUERY)) {
        text += '?' + *query;
    }
    if (const auto fragment = handle.part(CURLUPART_FRAGMENT)) {
        text += '#' + *fragment;
    }
    // Parsing puts the joined text through the same checks as other URLs; if it fails, the caller
    // gets this URL unchanged.
    auto appended = parse(text);
    return appended ? std::move(*appended) : *this;
}

// Escapes '/' as well, so "a/b" becomes "a%2Fb" and adds a single path level. The escapes made
// here, such as "%25" for '%', pass through appendingPathComponent untouched.
Url Url::appendingPathSegment(std::string_view segment) const
{
    return appendingPathComponent(UrlEncoding::encodePathSegment(segment));
}

namespace {

// A text that does not parse reads the same as one that lacks the part.
std::optional<std::string> partOf(const std::string& text, CURLUPart part)
{
    detail::CurlUrl handle;
    if (!handle.setUrl(text)) {
        return std::nullopt;
    }
    return handle.part(part);
}

} // namespace

std::string Url::scheme() const
{
    return partOf(m_text, CURLUPART_SCHEME).value_or(std::string());
}

std::string Url::host() const
{
    return partOf(m_text, CURLUPART_HOST).value_or(std::string());
}

std::optional<int> Url::port() const
{
    const auto text = partOf(m_text, CURLUPART_PORT);
    if (!text) {
        return std::nullopt;
    }
    return std::stoi(*text);
}

std::string Url::percentEncodedPath() const
{
    return partOf(m_text, CURLUPART_PATH).value_or(std::string());
}

// Falls back to the encoded text when decoding fails, as for "%FF", which is not UTF-8. An escaped
// slash comes out as a plain '/', so code that must tell segments apart needs percentEncodedPath.
std::string Url::path() const
{
    const std::string encoded = percentEncodedPath();
    return UrlEncoding::percentDecode(encoded).value_or(encoded);
}

std::optional<std::string> Url::query() const
{
    return partOf(m_text, CURLUPART_QUERY);
}

std::optional<std::string> Url::fragment() const
{
    return partOf(m_text, CURLUPART_FRAGMENT);
}

// Splits before decoding, so an escaped "%26" or "%3D" stays inside its item. "a=1&b&&c=" gives a
// with "1", b without a value and c with an empty one; the empty piece is skipped. A '+' is not
// turned into a space.
std::vector<UrlQueryItem> Url::queryItems() const
{
    std::vector<UrlQueryItem> items;
    const auto text = query();
    if (!text) {
        return items;
    }
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (piece.empty()) {
            continue;
        }
        // Names and values are decoded one by one, so a malformed escape leaves only its own piece
        // raw.
        const auto decoded = [](std::string_view raw) {
            return UrlEncoding::percentDecode(raw).value_or(std::string(raw));
        };
        // Only the first '=' separates: "a=b=c" has the value "b=c".
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            items.push_back({decoded(piece), std::nullopt});
        } else {
            items.push_back({decoded(piece.substr(0, equals)), decoded(piece.substr(equals + 1))});
        }
    }
    return items;
}

} // namespace Foundation
