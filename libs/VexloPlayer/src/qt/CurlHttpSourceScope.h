#pragma once

namespace VexloPlayer::detail {

/// While a scope made with `active` true is alive, the sources GStreamer makes for http and https
/// media on its thread are its libcurl source where that is installed, not its libsoup 3 one: the
/// libsoup 3 source of this system's GStreamer can crash its own session thread when a pipeline
/// that is still reading is stopped, as the sign-in screens' intro video is when it is left. It is
/// only for that silent, looping clip: the libcurl source loses its state when a class video's
/// pipeline follows another of its own on one connection, so class videos keep GStreamer's choice.
/// QMediaPlayer makes the source as it is given a URL. Initialises GStreamer first; without the
/// libcurl source nothing changes. Thread contract: made and destroyed on one thread (the one that
/// gives players their URLs); scopes may nest.
class CurlHttpSourceScope {
public:
    explicit CurlHttpSourceScope(bool active);
    ~CurlHttpSourceScope();
    CurlHttpSourceScope(const CurlHttpSourceScope&) = delete;
    CurlHttpSourceScope& operator=(const CurlHttpSourceScope&) = delete;

private:
    bool m_active;
};

} // namespace VexloPlayer::detail
