#pragma once

#include "Components/MediaItemAndAnalytics.h"

namespace VexloCatalogue {

/// A picked class is handed on by every screen that lists classes; it lives with the UI
/// components.
using MediaItemAndAnalytics = VexloComponents::MediaItemAndAnalytics;

} // namespace VexloCatalogue
