/*
 * Holds a URL as decoded parts that can be changed one by one, and puts them together again.
 * Building from a Url decodes the parts, and url() encodes them and has Url::parse judge the
 * result. m_encodedPath pairs a decoded path with the encoding it came from; that encoding is used
 * only while path still equals the decoded half. Assigning a new path thus makes the old encoding
 * lapse without a further call.
 */
#include "Foundation/UrlComponents.h"

#include "CurlUrl.h"
#include "Foundation/UrlEncoding.h"

namespace Foundation {

namespace {

// Keeps the raw text when its escapes do not decode to UTF-8, so a part that is present is never
// reported as absent.
std::optional<std::string> decodedPart(const detail::CurlUrl& handle, CURLUPart part)
{
    auto raw = handle.part(part);
    if (!raw) {
        return std::nullopt;
    }
    return UrlEncoding::percentDecode(*raw).value_or(*raw);
}

} // namespace

UrlComponents::UrlComponents(const Url& url)
{
    detail::CurlUrl handle;
    if (!handle.setUrl(url.absoluteString())) {
        return;
    }
    scheme = handle.part(CURLUPART_SCHEME);
    user = decodedPart(handle, CURLUPART_USER);
    password = decodedPart(handle, CURLUPART_PASSWORD);
    host = handle.part(CURLUPART_HOST);
    if (const auto portText = handle.part(CURLUPART_PORT)) {
        port = std::stoi(*portText);
    }
    const std::string encodedPath = handle.part(CURLUPART_PATH).value_or(std::string());
    path = UrlEncoding::percentDecode(encodedPath).value_or(encodedPath);
    // Decoding loses detail: "/a%2Fb" reads as "/a/b", and encoding that again would not bring the
    // escaped slash back.
    m_encodedPath.emplace(path, encodedPath);
    // A query without items ("?" or "?&") reads as none, as the parser writes such URLs back.
    if (auto items = url.queryItems(); !items.empty()) {
        queryItems = std::move(items);
    }
    fragment = decodedPart(handle, CURLUPART_FRAGMENT);
}

std::expected<UrlComponents, Error> UrlComponents::parse(std::string_view text)
{
    auto url = Url::parse(text);
    if (!url) {
        return std::unexpected(url.error());
    }
    return UrlComponents(*url);
}

std::expected<UrlComponents, Error> UrlComponents::resolving(std::string_view reference, const Url& base)
{
    auto url = base.resolve(reference);
    if (!url) {
        return std::unexpected(url.error());
    }
    return UrlComponents(*url);
}

// Fails before anything is changed if an escape is malformed or the result is not UTF-8. Otherwise
// path and its encoding are set as a pair: "/a?b" is stored as path "/a?b" with the encoding
// "/a%3Fb".
std::expected<void, Error> UrlComponents::setPercentEncodedPath(std::string_view encodedPath)
{
    auto decoded = UrlEncoding::percentDecode(encodedPath);
    if (!decoded) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "path is not percent-encoded UTF-8"));
    }
    path = *decoded;
    // Keep the caller's encoding, made safe for a URL (no "?" or "#" can end the path early).
    std::string safe = detail::escapeUrlText(encodedPath);
    std::string kept;
    for (const char c : safe) {
        if (c == '?') {
            kept += "%3F";
        } else if (c == '#') {
            kept += "%23";
        } else {
            kept.push_back(c);
        }
    }
    m_encodedPath.emplace(path, kept);
    return {};
}

// The first item creates the list. An item without a value is later written as "name", one with an
// empty value as "name=".
void UrlComponents::appendQueryItem(std::string name, std::optional<std::string> value)
{
    if (!queryItems) {
        queryItems.emplace();
    }
    queryItems->push_back({std::move(name), std::move(value)});
}

// A missing list gives no query at all, an empty list gives an empty one.
std::optional<std::string> UrlComponents::percentEncodedQuery() const
{
    if (!queryItems) {
        return std::nullopt;
    }
    std::string text;
    for (const auto& item : *queryItems) {
        // The address test covers a first item that encodes to nothing: an empty name followed by
        // "b" must give "&b", though text is still empty at that point.
        if (!text.empty() || &item != &queryItems->front()) {
            text += '&';
        }
        text += UrlEncoding::encodeQueryComponent(item.name);
        if (item.value) {
            text += '=';
            text += UrlEncoding::encodeQueryComponent(*item.value);
        }
    }
    return text;
}

// A path that was changed is encoded as plain text, so a '%' in it becomes "%25".
std::string UrlComponents::percentEncodedPath() const
{
    if (m_encodedPath && m_encodedPath->first == path) {
        return m_encodedPath->second;
    }
    return UrlEncoding::encodePath(path);
}

// Needs both a scheme and a host. The host is written as it stands, so it must already be in URL
// form, and a password without a user is left out.
std::expected<Url, Error> UrlComponents::url() const
{
    if (!scheme || scheme->empty()) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "URL components without a scheme"));
    }
    if (!host || host->empty()) {
        return std::unexpected(Error(ErrorCode::invalidUrl, "URL components without a host"));
    }
    std::string text = *scheme + "://";
    if (user) {
        text += UrlEncoding::encodePathSegment(*user);
        if (password) {
            text += ':' + UrlEncoding::encodePathSegment(*password);
        }
        text += '@';
    }
    text += *host;
    if (port) {
        if (*port < 0 || *port > 65535) {
            return std::unexpected(Error(ErrorCode::invalidUrl, "port out of range"));
        }
        text += ':' + std::to_string(*port);
    }
    const std::string encodedPath = percentEncodedPath();
    // Without the slash the path would run into the host: "a" and "b" would read as the host "ab".
    if (!encodedPath.empty() && encodedPath.front() != '/') {
        text += '/';
    }
    text += encodedPath;
    if (const auto query = percentEncodedQuery()) {
        text += '?' + *query;
    }
    if (fragment) {
        text += '#' + UrlEncoding::encodeFragment(*fragment);
    }
    return Url::parse(text);
}

// Compares the encoded paths too, so "/a%2Fb" and "/a/b" differ although both decode to the same
// path.
bool operator==(const UrlComponents& lhs, const UrlComponents& rhs)
{
    return lhs.scheme == rhs.scheme && lhs.user == rhs.user && lhs.password == rhs.password && lhs.host == rhs.host &&
           lhs.port == rhs.port && lhs.path == rhs.path && lhs.queryItems == rhs.queryItems &&
           lhs.fragment == rhs.fragment && lhs.percentEncodedPath() == rhs.percentEncodedPath();
}

} // namespace Foundation
