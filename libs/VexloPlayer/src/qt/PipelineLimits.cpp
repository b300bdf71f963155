#include "PipelineLimits.h"

#include <mutex>
#include <string_view>

#include <gst/gst.h>

#include "ElementAddedHook.h"

namespace VexloPlayer::detail {

namespace {

/// Whether the queue's limits are still GStreamer's own.
bool atDefaultLimits(GObject* queue)
{
    GObjectClass* type = G_OBJECT_GET_CLASS(queue);
    GParamSpec* buffers = g_object_class_find_property(type, "max-size-buffers");
    GParamSpec* bytes = g_object_class_find_property(type, "max-size-bytes");
    GParamSpec* time = g_object_class_find_property(type, "max-size-time");
    if (buffers == nullptr || buffers->value_type != G_TYPE_UINT || bytes == nullptr ||
        bytes->value_type != G_TYPE_UINT || time == nullptr || time->value_type != G_TYPE_UINT64) {
        return false;
    }
    guint maxBuffers = 0;
    guint maxBytes = 0;
    guint64 maxTime = 0;
    g_object_get(queue, "max-size-buffers", &maxBuffers, "max-size-bytes", &maxBytes, "max-size-time", &maxTime,
                 nullptr);
    return maxBuffers == G_PARAM_SPEC_UINT(buffers)->default_value &&
           maxBytes == G_PARAM_SPEC_UINT(bytes)->default_value && maxTime == G_PARAM_SPEC_UINT64(time)->default_value;
}

void limitDecoderThreads(GObject* decoder)
{
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(decoder), "max-threads");
    if (spec == nullptr || spec->value_type != G_TYPE_INT) {
        return;
    }
    gint threads = 0;
    g_object_get(decoder, "max-threads", &threads, nullptr);
    // 0 is the decoder's own choice, one thread per processor.
    if (threads == 0) {
        g_object_set(decoder, "max-threads", gint{videoDecoderThreads}, nullptr);
    }
}

/// On a queue's input, until the first caps tell what it carries.
GstPadProbeReturn onQueueCaps(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer data)
{
    GstEvent* event = gst_pad_probe_info_get_event(info);
    if (event == nullptr || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure* structure =
        caps != nullptr && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    auto* queue = static_cast<GObject*>(data);
    if (structure != nullptr && gst_structure_has_name(structure, "video/x-raw") != FALSE && atDefaultLimits(queue)) {
        g_object_set(queue, "max-size-buffers", guint{decodedVideoQueueFrames}, "max-size-bytes", guint{0},
                     "max-size-time", guint64{0}, nullptr);
    }
    return GST_PAD_PROBE_REMOVE;
}

void limitQueueOfDecodedVideo(GstElement* queue)
{
    GstPad* input = gst_element_get_static_pad(queue, "sink");
    if (input == nullptr) {
        return;
    }
    // The probe goes with the pad, which goes with the queue: the queue outlives it.
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onQueueCaps, queue, nullptr);
    gst_object_unref(input);
}

/// Runs, on the thread that adds it, for every element added to any bin: before it runs (decodebin
/// adds the decoder it chose before it opens it, which is when the thread count is read).
gboolean onElementAdded(GSignalInvocationHint* /*hint*/, guint count, const GValue* values, gpointer /*data*/)
{
    if (count < 2) {
        return TRUE;
    }
    auto* element = static_cast<GstElement*>(g_value_get_object(&values[1]));
    GstElementFactory* factory = element != nullptr ? gst_element_get_factory(element) : nullptr;
    if (factory == nullptr) {
        return TRUE;
    }
    const std::string_view name = gst_plugin_feature_get_name(reinterpret_cast<GstPluginFeature*>(factory));
    if (name.starts_with("avdec_")) {
        limitDecoderThreads(static_cast<GObject*>(g_value_get_object(&values[1])));
    } else if (name == "queue") {
        limitQueueOfDecodedVideo(element);
    }
    return TRUE;
}

} // namespace

void limitDecodedVideo()
{
    static std::once_flag installed;
    std::call_once(installed, [] { addElementAddedHook(onElementAdded); });
}

} // namespace VexloPlayer::detail
