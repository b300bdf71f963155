/*
 * Fetches one address into a temporary file and reports a single outcome. The constructor opens
 * the file and starts the request; readyRead then drives readAvailable(), which appends each
 * chunk, and finished drives finish(), which checks the reply and hands out the path. Failures end
 * in fail(). Two nulls carry the state: m_reply is null when no transfer runs, m_done once the
 * outcome was told.
 */
#include "LocalCopy.h"

#include <utility>

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace VexloPlayer::detail {

namespace {

/// The address's file suffix (".mp4"), for the copy's name: the media framework reads the kind of
/// a local file from it.
QString suffixOf(const QUrl& url)
{
    const QString name = url.fileName();
    const auto dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return {};
    }
    QString suffix = name.mid(dot);
    // Only a plain suffix goes into a file name.
    for (const QChar character : suffix.mid(1)) {
        if (!character.isLetterOrNumber() || character.unicode() > 127) {
            return {};
        }
    }
    // The dot is counted, so ".mp4" is 4 and passes, while more than seven characters after the
    // dot give no suffix at all.
    return suffix.size() <= 8 ? suffix : QString();
}

} // namespace

LocalCopy::LocalCopy(const QUrl& url, Done done)
    : m_url(url), m_done(std::move(done)), m_network(std::make_unique<QNetworkAccessManager>()),
      m_file(
          std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("vexlo-video-XXXXXX") + suffixOf(url))))
{
    if (!m_file->open()) {
        // Told on a later turn, as every outcome is.
        QMetaObject::invokeMethod(
            m_network.get(), [this] { fail(QStringLiteral("No temporary file for the video")); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_network.get(), [this] { readAvailable(); });
    QObject::connect(m_reply, &QNetworkReply::finished, m_network.get(), [this] { finish(); });
}

LocalCopy::~LocalCopy()
{
    if (m_reply != nullptr) {
        // abort() emits finished at once, which would run finish() and call `done` from a copy
        // being destroyed.
        QObject::disconnect(m_reply, nullptr, m_network.get(), nullptr);
        m_reply->abort();
    }
}

QString LocalCopy::path() const
{
    return m_complete ? m_file->fileName() : QString();
}

void LocalCopy::readAvailable()
{
    if (m_reply == nullptr) {
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    m_written += chunk.size();
    // Counted before the write, so a body of exactly 536870912 bytes passes and the file never
    // grows past that.
    if (m_written > maximumBytes) {
        fail(QStringLiteral("The video is larger than a player keeps"));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        fail(QStringLiteral("The video could not be written: %1").arg(m_file->errorString()));
    }
}

void LocalCopy::finish()
{
    if (m_reply == nullptr) {
        return;
    }
    readAvailable();
    if (m_reply == nullptr) {
        return; // failed while reading the rest
    }
    // From here the destructor and fail() find no transfer to abort; deleteLater() because this
    // runs inside the reply's own signal.
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        fail(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                      : QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    // The file is buffered: bytes still in memory would be missing for a player that opens it by
    // name.
    if (!m_file->flush()) {
        fail(QStringLiteral("The video could not be written: %1").arg(m_file->errorString()));
        return;
    }
    // Set before the call, so path() already answers inside `done`.
    m_complete = true;
    if (auto done = std::exchange(m_done, nullptr)) {
        done(m_file->fileName(), QString());
    }
}

void LocalCopy::fail(const QString& error)
{
    // Clearing m_reply is what tells finish(), after its own readAvailable(), that the outcome is
    // already told.
    if (QNetworkReply* reply = std::exchange(m_reply, nullptr)) {
        QObject::disconnect(reply, nullptr, m_network.get(), nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_complete = false;
    if (auto done = std::exchange(m_done, nullptr)) {
        done(QString(), error);
    }
}

} // namespace VexloPlayer::detail
