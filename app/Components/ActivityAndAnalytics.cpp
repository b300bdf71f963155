/*
 * Works out which ride a pick stands for and compares picks through that, so one made by record
 * can equal one made by identity.
 */
#include "Components/ActivityAndAnalytics.h"

#include "VexloContainer/Activity.h"

namespace VexloComponents {

std::optional<VexloDomain::RideIdentity> ActivityAndAnalytics::identity() const
{
    if (ride) {
        return ride;
    }
    return selected ? std::optional(VexloDomain::RideIdentity::of(*selected)) : std::nullopt;
}

bool operator==(const ActivityAndAnalytics& lhs, const ActivityAndAnalytics& rhs)
{
    const auto left = lhs.identity();
    const auto right = rhs.identity();
    // A pick with a ride never equals one without.
    if (!left || !right) {
        return !left && !right;
    }
    return left->startTime1970 == right->startTime1970;
}

} // namespace VexloComponents
