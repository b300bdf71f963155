/*
 * Builds a request URL from a base URL, a path and optional query items, and tells whether a host
 * is a loopback one. makeRequestUrl parses the base, escapes the path and joins it on, then has
 * UrlComponents assemble the result; a failure on the way becomes a badURL error carrying the base
 * URL as given.
 */
#include "RequestUrl.h"

#include <cctype>
#include <string>

#include "Foundation/UrlComponents.h"

namespace VexloHttpFetcher::detail {

namespace {

bool isPathCharacter(unsigned char c)
{
    if (std::isalnum(c) != 0) {
        return true;
    }
    constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string encodePathKeepingEscapes(std::string_view path)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // An escape already present is copied whole so that it is not escaped twice, while a stray
        // percent sign falls through and becomes %25. Thus "a b%20c%zz" gives "a%20b%20c%25zz".
        if (c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2])) {
            out.append(path.substr(i, 3));
            i += 2;
        } else if (isPathCharacter(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            // The characters ? and # land here too, so the path cannot begin a query or a
            // fragment.
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::expected<Foundation::Url, URLError>
makeRequestUrl(std::string_view baseURL, std::string_view path,
               const std::optional<std::vector<Foundation::UrlQueryItem>>& query)
{
    const auto fail = [&](std::string reason) {
        return std::unexpected(URLError{URLError::Code::badURL, std::move(reason), std::string(baseURL)});
    };
    auto base = Foundation::Url::parse(baseURL);
    if (!base) {
        return fail("the base URL does not parse: " + base.error().message);
    }
    Foundation::UrlComponents components(*base);
    std::string encodedPath = components.percentEncodedPath();
    std::size_t start = 0;
    while (start < path.size() && path[start] == '/') {
        ++start;
    }
    // Slashes at the joint shrink to one: "/api/" and "//users" give "/api/users". An empty path
    // leaves the base path as it is, trailing slash included.
    if (!path.empty()) {
        while (!encodedPath.empty() && encodedPath.back() == '/') {
            encodedPath.pop_back();
        }
        encodedPath.push_back('/');
        encodedPath.append(encodePathKeepingEscapes(path.substr(start)));
    }
    if (auto set = components.setPercentEncodedPath(encodedPath); !set) {
        return fail("the path does not form a URL: " + set.error().message);
    }
    // A given list replaces the query items even when it is empty.
    if (query) {
        components.queryItems = *query;
    }
    auto url = components.url();
    if (!url) {
        return fail(url.error().message);
    }
    return *url;
}

} // namespace VexloHttpFetcher::detail

namespace VexloHttpFetcher {

bool isLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8 in dotted form: four parts of one to three digits, each at most 255.
    int parts = 0;
    int value = 0;
    int digits = 0;
    // Runs one step past the end so that the last part is closed by the same test as a dot.
    for (std::size_t index = 0; index <= host.size(); ++index) {
        if (index == host.size() || host[index] == '.') {
            // A part without digits fails, as in "127..1". The three-digit limit below keeps value
            // at 999 or less.
            if (digits == 0 || value > 255 || (parts == 0 && value != 127)) {
                return false;
            }
            ++parts;
            value = 0;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(host[index])) != 0 && digits < 3) {
            value = value * 10 + (host[index] - '0');
            ++digits;
        } else {
            return false;
        }
    }
    // Short forms such as "127.1" are refused.
    return parts == 4;
}

} // namespace VexloHttpFetcher
