#pragma once

#include <memory>

#include "Analytics/AnalyticsValue.h"

namespace VexloContainer {
class MediaItem;
}

namespace VexloComponents {

/// A class picked somewhere, with the analytics context of where it was picked; what a list
/// hands to the coordinator to present the class detail. Thread contract: a value; main thread.
struct MediaItemAndAnalytics {
    std::shared_ptr<VexloContainer::MediaItem> selected;
    VexloAnalytics::AnalyticsProperties analytics;
};

} // namespace VexloComponents
