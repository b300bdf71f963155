/*
 * Builds a card's texts and route line from one stored activity, leaving a field unset where there
 * is nothing to show.
 */
#include "History/LastActivityCard.h"

#include <cstdint>

#include "Domain/DateTexts.h"
#include "History/ActivitySummary.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"

namespace VexloHistory {

LastActivityCard LastActivityCard::of(const VexloContainer::Activity& activity, const Foundation::Locale& locale,
                                      const Foundation::TimeZone& timeZone)
{
    LastActivityCard card;
    card.nameClass = activity.nameClass();
    // Summed at 64 bits: two 32-bit counts never overflow it.
    const auto points = std::int64_t{activity.intensityPoints()} + activity.cadencePoints();
    // Tested on the sum, not on each count: 120 and 35 read "155", while -5 and 5 give no text.
    if (points > 0) {
        card.pointsText = std::to_string(points);
    }
    if (!activity.isFault()) {
        card.startText = VexloDomain::DateTexts::dayMonthTimeString(activity.startTime1970(), locale, timeZone);
    }
    if (activity.activityDuration() > 0) {
        card.durationText = ActivitySummary::formatDuration(activity.activityDuration());
    }
    // Only a missing line falls back to the class's; the test is for presence, so an empty string
    // on the activity is kept.
    card.routeLine = activity.polyline();
    if (!card.routeLine) {
        if (const auto mediaItem = activity.mediaItem()) {
            card.routeLine = mediaItem->polyLineGrpah();
        }
    }
    return card;
}

} // namespace VexloHistory
