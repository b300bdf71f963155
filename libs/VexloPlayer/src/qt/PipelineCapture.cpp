#include "PipelineCapture.h"

#include <mutex>

#include "ElementAddedHook.h"

namespace VexloPlayer::detail {

namespace {

/// The capture alive on this thread, if any.
thread_local PipelineHandle* t_capture = nullptr;

/// Runs, on the thread that adds it, for every element added to any bin.
gboolean onElementAdded(GSignalInvocationHint* /*hint*/, guint count, const GValue* values, gpointer /*data*/)
{
    if (t_capture == nullptr || *t_capture || count < 1) {
        return TRUE;
    }
    auto* bin = static_cast<GstElement*>(g_value_get_object(&values[0]));
    if (bin != nullptr && GST_IS_PIPELINE(bin) && GST_OBJECT_PARENT(bin) == nullptr) {
        t_capture->reset(static_cast<GstElement*>(gst_object_ref(bin)));
    }
    return TRUE;
}

} // namespace

PipelineCapture::PipelineCapture()
{
    static std::once_flag installed;
    std::call_once(installed, [] { addElementAddedHook(onElementAdded); });
    t_capture = &m_pipeline;
}

PipelineCapture::~PipelineCapture()
{
    t_capture = nullptr;
}

PipelineHandle PipelineCapture::take()
{
    return std::move(m_pipeline);
}

} // namespace VexloPlayer::detail
