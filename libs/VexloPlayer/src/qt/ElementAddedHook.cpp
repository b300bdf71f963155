/*
 * Installs a process-wide emission hook on the bin type's signal.
 */
#include "ElementAddedHook.h"

#include <gst/gst.h>

namespace VexloPlayer::detail {

bool addElementAddedHook(GSignalEmissionHook hook)
{
    if (gst_init_check(nullptr, nullptr, nullptr) == FALSE) {
        return false;
    }
    const guint added = g_signal_lookup("element-added", GST_TYPE_BIN);
    if (added == 0) {
        return false;
    }
    // The hook stays until it returns FALSE, as its id is dropped.
    g_signal_add_emission_hook(added, 0, hook, nullptr, nullptr);
    return true;
}

} // namespace VexloPlayer::detail
