#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace LocalService {

/// The class video, made once with ffmpeg into the data folder and kept in memory.
/// Thread-safe after `prepare`.
class MediaLibrary {
public:
    MediaLibrary(std::filesystem::path dataDir, int videoSeconds, bool enabled);

    /// Makes the clip when it is not in the data folder yet (a synthetic test pattern with a tone).
    /// Without ffmpeg, or with media switched off, videos stay unavailable and `unavailableReason` says why.
    void prepare();

    /// The MP4 bytes, or none when no clip could be made.
    std::shared_ptr<const std::string> video() const;
    std::string unavailableReason() const;
    std::filesystem::path videoPath() const;

private:
    std::filesystem::path m_dataDir;
    int m_videoSeconds;
    bool m_enabled;
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::string> m_video;
    std::string m_reason;
};

} // namespace LocalService
