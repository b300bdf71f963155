#pragma once

#include <memory>

#include <gst/gst.h>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

struct GstObjectRelease {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
/// One reference to a GStreamer pipeline.
using PipelineHandle = std::unique_ptr<GstElement, GstObjectRelease>;

/// While alive, notes the first top-level GStreamer pipeline that an element is added to on its
/// thread: Qt's backend builds a QMediaPlayer's pipeline, and adds its first elements, as the
/// player is made, so a capture around the making holds that player's pipeline. Initialises
/// GStreamer. Exported for the backend's own tests. Thread contract: made, used and destroyed on
/// one thread; captures do not nest.
class VEXLOPLAYER_EXPORT PipelineCapture {
public:
    PipelineCapture();
    ~PipelineCapture();
    PipelineCapture(const PipelineCapture&) = delete;
    PipelineCapture& operator=(const PipelineCapture&) = delete;

    /// The pipeline noted so far (one reference), or null.
    [[nodiscard]] PipelineHandle take();

private:
    PipelineHandle m_pipeline;
};

} // namespace VexloPlayer::detail
