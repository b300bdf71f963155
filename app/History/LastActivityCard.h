#pragma once

#include <optional>
#include <string>

#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace VexloContainer {
class Activity;
}

namespace VexloHistory {

/// What one card of the dashboard's last activities shows, every text ready: the class name with
/// the points earned, the start with the duration, and the route line. A pure function of the
/// stored activity.
/// Thread contract: a value; of() on the activity's context queue.
struct LastActivityCard {
    /// The class name verbatim (empty when the record has none).
    std::string nameClass;
    /// Intensity and cadence points together as plain digits ("155"); none at 0 or below.
    std::optional<std::string> pointsText;
    /// "dd/MM, HH:mm" on the 24-hour clock in the given time zone; none while the record is a
    /// placeholder of the store.
    std::optional<std::string> startText;
    /// Total minutes and seconds, hours kept ("75'00''" for an hour and a quarter, "00'00''" for
    /// 999 ms); none for a duration of 0 or less.
    std::optional<std::string> durationText;
    /// The encoded route line: the activity's own whenever it has one (an empty one too), else its
    /// class's; none without either (the card then has no route line).
    std::optional<std::string> routeLine;

    friend bool operator==(const LastActivityCard&, const LastActivityCard&) = default;

    [[nodiscard]] static LastActivityCard of(const VexloContainer::Activity& activity,
                                             const Foundation::Locale& locale = Foundation::Locale::current(),
                                             const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
};

} // namespace VexloHistory
