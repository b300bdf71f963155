#pragma once

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// While a silent scope is alive, the GStreamer pipelines that elements are added to on its
/// thread are marked as silent background pipelines: QMediaPlayer builds its pipeline as it is
/// made, and its decoder as it is given a source, on the thread that asks. The decoding bins of a
/// marked pipeline, added then or later from any thread:
/// - leave its sound (and any text) undecoded: an audio stream gets no parser and no decoder;
/// - decode its picture with a decoder from outside GStreamer's libav plugin whenever one is
///   installed for its format, as that plugin brings all of FFmpeg's libraries (and theirs) into
///   memory for good (GStreamer never unloads a plugin). Libav's decoders stay as the fallback.
/// Pipelines built outside a silent scope keep GStreamer's choices. A scope made with `silent`
/// false does nothing. Initialises GStreamer (as Qt's backend does when it makes its first
/// player). Thread contract: made and destroyed on one thread; scopes may nest.
class VEXLOPLAYER_EXPORT SilentPipelineScope {
public:
    explicit SilentPipelineScope(bool silent);
    ~SilentPipelineScope();
    SilentPipelineScope(const SilentPipelineScope&) = delete;
    SilentPipelineScope& operator=(const SilentPipelineScope&) = delete;

private:
    bool m_silent;
};

} // namespace VexloPlayer::detail
