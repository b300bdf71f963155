#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace VexloPlayer::detail {

/// A video fetched whole into a temporary file, for a silent player to play from there: the
/// system's HTTP sources of GStreamer can hang or crash when a pipeline that reads over the
/// network is stopped, a file source cannot. It starts fetching when made; `done` comes once, on
/// the main thread, with the file's path or, on failure, an empty path and why. The file goes with
/// the copy; a copy destroyed before it is done cancels the transfer and calls nothing (`done`
/// itself must not destroy it). A body
/// larger than `maximumBytes` is a failure. Redirects are followed only where they keep the
/// scheme as safe (never from https to http); certificates are checked as Qt checks them.
/// Thread contract: the main thread.
class LocalCopy {
public:
    using Done = std::function<void(const QString& path, const QString& error)>;

    static constexpr std::int64_t maximumBytes = 512LL * 1024 * 1024;

    LocalCopy(const QUrl& url, Done done);
    ~LocalCopy();
    LocalCopy(const LocalCopy&) = delete;
    LocalCopy& operator=(const LocalCopy&) = delete;

    [[nodiscard]] const QUrl& url() const { return m_url; }
    /// The file's path once it is complete; empty before and after a failure.
    [[nodiscard]] QString path() const;

private:
    void readAvailable();
    void finish();
    void fail(const QString& error);

    QUrl m_url;
    Done m_done;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<QTemporaryFile> m_file;
    QNetworkReply* m_reply = nullptr; // owned by m_network until finished
    std::int64_t m_written = 0;
    bool m_complete = false;
};

} // namespace VexloPlayer::detail
