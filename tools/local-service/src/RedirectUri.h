#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

/// A URI split as RFC 3986 reads it. Only what redirect checks need.
struct RedirectUri {
    std::string scheme;        ///< lower case
    bool hasAuthority = false; ///< "//" follows the scheme
    bool hasUserInfo = false;  ///< "user@" in the authority
    std::string host;          ///< lower case; an IPv6 literal keeps its brackets
    std::optional<int> port;
    std::string path;
    bool hasQuery = false;
    bool hasFragment = false;

    /// Splits the URI; none for one that is not well-formed (no scheme, a bad host or port,
    /// blanks, quotes or control characters anywhere).
    static std::optional<RedirectUri> parse(std::string_view text);

    /// http to the loopback interface (127.0.0.1, [::1] or localhost) on any port, without user
    /// information (RFC 8252, section 7.3).
    bool isLoopbackHttp() const;
    /// A scheme that only an application can take, not one a browser runs or fetches.
    bool isApplicationScheme() const;
};

} // namespace LocalService
