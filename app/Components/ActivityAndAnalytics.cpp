#include "Components/ActivityAndAnalytics.h"

#include "VexloContainer/Activity.h"

namespace VexloComponents {

bool operator==(const ActivityAndAnalytics& lhs, const ActivityAndAnalytics& rhs)
{
    if (!lhs.selected || !rhs.selected) {
        return !lhs.selected && !rhs.selected;
    }
    return lhs.selected->startTime1970() == rhs.selected->startTime1970();
}

} // namespace VexloComponents
