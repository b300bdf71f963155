#include "SilentPipelineScope.h"

#include <mutex>

#include <gst/gst.h>

#include "ElementAddedHook.h"

namespace VexloPlayer::detail {

namespace {

/// The silent scopes alive on this thread.
thread_local int t_silentScopes = 0;

GQuark silentMark()
{
    static const GQuark mark = g_quark_from_static_string("vexlo-silent-pipeline");
    return mark;
}

bool fromLibav(const GValue* value)
{
    auto* feature = static_cast<GstPluginFeature*>(g_value_get_object(value));
    return feature != nullptr && g_strcmp0(gst_plugin_feature_get_plugin_name(feature), "libav") == 0;
}

// GValueArray is the type of decodebin's own signal.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

/// decodebin's autoplug-sort: the candidates for a stream with libav's after all others, each
/// part in GStreamer's order; GStreamer's order itself when libav offers none.
GValueArray* libavLast(GstElement* /*bin*/, GstPad* /*pad*/, GstCaps* /*caps*/, GValueArray* factories,
                       gpointer /*data*/)
{
    bool offered = false;
    for (guint i = 0; i < factories->n_values; ++i) {
        offered = offered || fromLibav(g_value_array_get_nth(factories, i));
    }
    if (!offered) {
        return nullptr;
    }
    GValueArray* sorted = g_value_array_new(factories->n_values);
    for (const bool libav : {false, true}) {
        for (guint i = 0; i < factories->n_values; ++i) {
            const GValue* factory = g_value_array_get_nth(factories, i);
            if (fromLibav(factory) == libav) {
                g_value_array_append(sorted, factory);
            }
        }
    }
    return sorted;
}

G_GNUC_END_IGNORE_DEPRECATIONS

/// uridecodebin or decodebin (both sort their candidates and stop at the caps they are given).
bool isDecodingBin(GstElement* element)
{
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    return g_signal_lookup("autoplug-sort", G_OBJECT_TYPE(element)) != 0 &&
           g_object_class_find_property(type, "caps") != nullptr &&
           g_object_class_find_property(type, "expose-all-streams") != nullptr;
}

void decodePictureOnly(GstElement* bin)
{
    // Only decoded pictures are exposed, and a stream whose decoders would give anything else is
    // dropped before one is made for it: no message, no missing-decoder warning.
    GstCaps* pictures = gst_caps_from_string("video/x-raw(ANY)");
    g_object_set(bin, "caps", pictures, "expose-all-streams", FALSE, nullptr);
    gst_caps_unref(pictures);
    g_signal_connect(bin, "autoplug-sort", G_CALLBACK(libavLast), nullptr);
}

/// Runs, on the thread that adds it, for every element added to any bin.
gboolean onElementAdded(GSignalInvocationHint* /*hint*/, guint count, const GValue* values, gpointer /*data*/)
{
    if (count < 2) {
        return TRUE;
    }
    auto* bin = static_cast<GstElement*>(g_value_get_object(&values[0]));
    auto* element = static_cast<GstElement*>(g_value_get_object(&values[1]));
    if (bin == nullptr || element == nullptr) {
        return TRUE;
    }
    if (t_silentScopes > 0 && GST_IS_PIPELINE(bin) && GST_OBJECT_PARENT(bin) == nullptr) {
        g_object_set_qdata(G_OBJECT(bin), silentMark(), GINT_TO_POINTER(1));
    }
    if (g_object_get_qdata(G_OBJECT(bin), silentMark()) != nullptr && isDecodingBin(element)) {
        decodePictureOnly(element);
    }
    return TRUE;
}

} // namespace

SilentPipelineScope::SilentPipelineScope(bool silent) : m_silent(silent)
{
    if (!m_silent) {
        return;
    }
    static std::once_flag installed;
    std::call_once(installed, [] { addElementAddedHook(onElementAdded); });
    ++t_silentScopes;
}

SilentPipelineScope::~SilentPipelineScope()
{
    if (m_silent) {
        --t_silentScopes;
    }
}

} // namespace VexloPlayer::detail
