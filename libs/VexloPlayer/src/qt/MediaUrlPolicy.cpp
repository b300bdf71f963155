#include "MediaUrlPolicy.h"

#include <QString>
#include <QUrl>

namespace VexloPlayer::detail {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QStringLiteral("::1")) {
        return true;
    }
    // 127.0.0.0/8, written as a dotted quad.
    const auto parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.front() != QStringLiteral("127")) {
        return false;
    }
    for (const auto& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255) {
            return false;
        }
    }
    return true;
}

PlatformError refusal(const std::string& reason)
{
    return PlatformError{
        .domain = errorDomain, .code = unsupportedUrlCode, .userInfo = {}, .localizedDescription = reason};
}

} // namespace

std::expected<void, PlatformError> checkMediaUrl(const std::string& url, QtMediaSources sources)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (url.empty() || !parsed.isValid() || parsed.scheme().isEmpty()) {
        return std::unexpected(refusal("The video address is not valid."));
    }
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QStringLiteral("https")) {
        return {};
    }
    if (scheme == QStringLiteral("file") || scheme == QStringLiteral("qrc")) {
        if (sources == QtMediaSources::networkAndLocal) {
            return {};
        }
        return std::unexpected(refusal("Videos from the network are never read from this machine's files."));
    }
    if (scheme == QStringLiteral("http") && isLoopbackHost(parsed.host())) {
        return {};
    }
    if (scheme == QStringLiteral("http")) {
        return std::unexpected(refusal("Videos are only fetched over https."));
    }
    return std::unexpected(refusal("The video address uses an unsupported scheme."));
}

} // namespace VexloPlayer::detail
