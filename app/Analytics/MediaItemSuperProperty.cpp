/*
 * Describes a stored class as analytics properties, reading the class and its instructor at the
 * time of the call and translating the numeric level into its analytics name.
 */
#include "Analytics/MediaItemSuperProperty.h"

#include <array>

#include "Analytics/MediaItemConstants.h"
#include "Analytics/UuidText.h"
#include "Domain/MediaItemPresentation.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"

namespace VexloAnalytics {

std::string MediaItemConstants::levelAnalyticsName(std::int64_t storedLevel)
{
    static constexpr std::array<const char*, 4> names{"EASY", "MEDIUM", "HARD", "VERYHARD"};
    // The range is tested first because at() would throw on a bad index: 2 gives "HARD", while -1
    // and 4 give "EASY".
    return storedLevel >= 0 && storedLevel < 4 ? names.at(static_cast<std::size_t>(storedLevel)) : names[0];
}

AnalyticsProperties MediaItemSuperProperty::properties() const
{
    // Without a class the result is empty, even when an instructor is set.
    if (!session) {
        return {};
    }
    // A missing instructor leaves an empty name, so the key itself is still present.
    return {
        {MediaItemConstants::name, session->title()},
        {MediaItemConstants::duration, VexloDomain::MediaItemPresentation::durationInSeconds(*session).value},
        {MediaItemConstants::identifier, lowercasedText(session->uuid())},
        {MediaItemConstants::instructorName, instructor ? instructor->name() : std::string()},
        {MediaItemConstants::language, session->language()},
        {MediaItemConstants::level, MediaItemConstants::levelAnalyticsName(session->level())},
    };
}

} // namespace VexloAnalytics
