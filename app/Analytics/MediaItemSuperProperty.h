#pragma once

#include <memory>

#include "Analytics/AnalyticsValue.h"

namespace VexloContainer {
class Instructor;
class MediaItem;
} // namespace VexloContainer

namespace VexloAnalytics {

/// The class properties of a stored class and its instructor: name, duration in seconds (a
/// real), identifier in lower case, instructor name, language and level name.
/// Thread contract: read on the records' context queue.
struct MediaItemSuperProperty {
    MediaItemSuperProperty(std::shared_ptr<VexloContainer::MediaItem> session,
                           std::shared_ptr<VexloContainer::Instructor> instructor)
        : session(std::move(session)), instructor(std::move(instructor))
    {}

    std::shared_ptr<VexloContainer::MediaItem> session;
    std::shared_ptr<VexloContainer::Instructor> instructor;

    [[nodiscard]] AnalyticsProperties properties() const;
};

} // namespace VexloAnalytics
