/*
 * Raises the rank of curlhttpsrc above souphttpsrc while at least one active scope lives, then
 * puts it back.
 */
#include "CurlHttpSourceScope.h"

#include <algorithm>

#include <gst/gst.h>

namespace VexloPlayer::detail {

namespace {

// Counts active scopes only; the outermost one alone changes and restores the rank.
int openScopes = 0;
guint curlRankOutside = GST_RANK_NONE;

GstPluginFeature* findSource(const char* name)
{
    return gst_registry_find_feature(gst_registry_get(), name, GST_TYPE_ELEMENT_FACTORY);
}

} // namespace

CurlHttpSourceScope::CurlHttpSourceScope(bool active) : m_active(active)
{
    // The count goes up before the early returns, so the destructor's decrement always has its
    // match.
    if (!m_active || openScopes++ > 0 || gst_init_check(nullptr, nullptr, nullptr) == FALSE) {
        return;
    }
    GstPluginFeature* curl = findSource("curlhttpsrc");
    if (curl == nullptr) {
        return;
    }
    guint soupRank = GST_RANK_PRIMARY;
    if (GstPluginFeature* soup = findSource("souphttpsrc")) {
        soupRank = gst_plugin_feature_get_rank(soup);
        gst_object_unref(soup);
    }
    // Saved before the change; with souphttpsrc at 256, curlhttpsrc gets at least 257 and keeps
    // any higher rank.
    curlRankOutside = gst_plugin_feature_get_rank(curl);
    // A source is picked for a URI by rank, highest first.
    gst_plugin_feature_set_rank(curl, std::max(curlRankOutside, soupRank + 1));
    gst_object_unref(curl);
}

CurlHttpSourceScope::~CurlHttpSourceScope()
{
    if (!m_active || --openScopes > 0) {
        return;
    }
    if (GstPluginFeature* curl = findSource("curlhttpsrc")) {
        gst_plugin_feature_set_rank(curl, curlRankOutside);
        gst_object_unref(curl);
    }
}

} // namespace VexloPlayer::detail
