/*
 * Splits a URI into the fields that redirect checks compare, and answers two questions about the
 * result. parse works from left to right, through scheme, authority, path, query and fragment, and
 * gives up at the first malformed piece. It puts scheme and host in lower case, and both
 * predicates rely on that because they compare exactly.
 */
#include "RedirectUri.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace LocalService {
namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool isRegName(std::string_view host)
{
    return !host.empty() && std::ranges::all_of(host, [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~';
    });
}

// Checks the brackets and the characters only, not the grouping of the address.
bool isIpv6Literal(std::string_view host)
{
    return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
           std::ranges::all_of(host.substr(1, host.size() - 2),
                               [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

} // namespace

std::optional<RedirectUri> RedirectUri::parse(std::string_view text)
{
    // Lets only printable ASCII without blanks through, so the steps below need not deal with
    // other bytes.
    if (std::ranges::any_of(text, [](unsigned char c) {
            return c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '"' || c == '\'' || c == '\\';
        }))
        return std::nullopt;
    RedirectUri uri;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const auto scheme = text.substr(0, colon);
    if (!std::ranges::all_of(scheme,
                             [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return std::nullopt;
    uri.scheme = lower(scheme);
    std::string_view rest = text.substr(colon + 1);

    if (rest.starts_with("//")) {
        uri.hasAuthority = true;
        rest.remove_prefix(2);
        const auto authorityEnd = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, authorityEnd);
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
        // The last '@' ends the user information: "a@b@c" has the host "c".
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            uri.hasUserInfo = true;
            authority.remove_prefix(at + 1);
        }
        std::string_view portText;
        // A bracketed host is cut at its ']' first, since its own colons would otherwise be taken
        // for the port's: "[::1]:8080" gives host "[::1]" and port 8080.
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            uri.host = lower(authority.substr(0, close + 1));
            const auto after = authority.substr(close + 1);
            if (!after.empty() && after.front() != ':')
                return std::nullopt;
            if (!after.empty())
                portText = after.substr(1);
            if (!isIpv6Literal(uri.host))
                return std::nullopt;
        } else {
            // The first colon starts the port, so an IPv6 address without brackets fails: "::1"
            // leaves ":1" as the port text, which is no number.
            const auto portColon = authority.find(':');
            uri.host = lower(authority.substr(0, portColon));
            if (portColon != std::string_view::npos)
                portText = authority.substr(portColon + 1);
            if (!uri.host.empty() && !isRegName(uri.host))
                return std::nullopt;
        }
        // A colon with nothing after it leaves the port unset, just as no colon does.
        if (!portText.empty()) {
            int port = 0;
            const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            // from_chars stops at the first character that is not part of the number, so the end
            // test is what refuses "80a". It also reads a minus sign, hence the lower bound.
            if (error != std::errc{} || end != portText.data() + portText.size() || port < 0 || port > 65535)
                return std::nullopt;
            uri.port = port;
        }
    }
    const auto queryAt = rest.find_first_of("?#");
    uri.path = std::string(rest.substr(0, queryAt));
    if (queryAt != std::string_view::npos) {
        // A '?' behind the '#' belongs to the fragment, so only the first mark found decides about
        // a query: "/a#b?c" has a fragment and no query.
        const auto fragmentAt = rest.find('#');
        uri.hasFragment = fragmentAt != std::string_view::npos;
        uri.hasQuery = rest[queryAt] == '?';
    }
    return uri;
}

bool RedirectUri::isLoopbackHttp() const
{
    return scheme == "http" && hasAuthority && !hasUserInfo &&
           (host == "127.0.0.1" || host == "[::1]" || host == "localhost");
}

bool RedirectUri::isApplicationScheme() const
{
    // Any scheme not listed here counts as an application's, so a further one is excluded only by
    // adding it.
    static constexpr std::string_view kBrowserSchemes[] = {"http",  "https", "javascript", "data", "file",    "blob",
                                                           "about", "ftp",   "ws",         "wss",  "vbscript"};
    return std::ranges::find(kBrowserSchemes, scheme) == std::end(kBrowserSchemes);
}

} // namespace LocalService
