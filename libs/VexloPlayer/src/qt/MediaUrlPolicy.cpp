/*
 * Decides from the text of an address alone, with no lookup and no stored state, whether it may be
 * opened. checkMediaUrl() parses the text, settles local schemes by the caller's sources and
 * passes the rest to checkNetworkAddress(), which sees only scheme and host. Refusals share one
 * domain and code, so only their text tells them apart.
 */
#include "MediaUrlPolicy.h"

#include <charconv>

#include <QString>
#include <QUrl>

namespace VexloPlayer::detail {

namespace {

// `lower` must be in lower case already; only A to Z are folded, whatever the locale.
bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[index]) {
            return false;
        }
    }
    return true;
}

bool isLoopbackHost(std::string_view host)
{
    if (equalsIgnoringCase(host, "localhost") || host == "::1" || host == "[::1]") {
        return true;
    }
    // 127.0.0.0/8, written as a dotted quad.
    int parts = 0;
    std::string_view rest = host;
    while (true) {
        const auto dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill its part: "1a" stops from_chars early, and the empty part after the
        // last dot of "127.0.0.1." is refused too.
        if (part.empty() || part.size() > 3 || error != std::errc{} || end != part.data() + part.size() ||
            value > 255 || (parts == 0 && value != 127)) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    return parts == 4;
}

PlatformError refusal(const std::string& reason)
{
    return PlatformError{
        .domain = errorDomain, .code = unsupportedUrlCode, .userInfo = {}, .localizedDescription = reason};
}

} // namespace

std::expected<void, PlatformError> checkNetworkAddress(std::string_view scheme, std::string_view host)
{
    if (scheme == "https") {
        return {};
    }
    if (scheme == "http" && isLoopbackHost(host)) {
        return {};
    }
    if (scheme == "http") {
        return std::unexpected(refusal("Videos are only fetched over https."));
    }
    return std::unexpected(refusal("The video address uses an unsupported scheme."));
}

std::expected<void, PlatformError> checkMediaUrl(const std::string& url, QtMediaSources sources)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // A relative address such as "clip.mp4" parses as valid, so the missing scheme is tested on
    // its own.
    if (url.empty() || !parsed.isValid() || parsed.scheme().isEmpty()) {
        return std::unexpected(refusal("The video address is not valid."));
    }
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QStringLiteral("file") || scheme == QStringLiteral("qrc")) {
        if (sources == QtMediaSources::networkAndLocal) {
            return {};
        }
        return std::unexpected(refusal("Videos from the network are never read from this machine's files."));
    }
    return checkNetworkAddress(scheme.toStdString(), parsed.host().toStdString());
}

} // namespace VexloPlayer::detail
