/*
 * Reduces the blocks of a class to one row per zone. Each block's cadence limits become a low and
 * a high target, and a map keyed by zone number sums the durations and widens the range; its key
 * order gives the rows theirs.
 */
#include "Components/CadenceZones.h"

#include <algorithm>
#include <map>

#include "VexloContainer/InfoBlock.h"

namespace VexloComponents::CadenceZones {

double lowestTarget(double cadenceMin, double cadenceMax)
{
    // Each bound has its own default: limits of 0 and 80 give 40 here and 80 in `highestTarget`.
    if (cadenceMin == 0) {
        return 40;
    }
    // Equal limits are widened by a tenth: 90 and 90 give 81 here and 99 in `highestTarget`.
    return cadenceMin != cadenceMax ? cadenceMin : cadenceMin - cadenceMin / 10;
}

double highestTarget(double cadenceMin, double cadenceMax)
{
    if (cadenceMax == 0) {
        return 120;
    }
    return cadenceMin != cadenceMax ? cadenceMax : cadenceMax + cadenceMin / 10;
}

std::vector<Element> zonesOf(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks)
{
    struct Sum {
        double seconds = 0;
        double low = 0;
        double high = 0;
    };
    std::map<std::int64_t, Sum> byZone;
    for (const auto& block : blocks) {
        const double low = lowestTarget(block->cadenceMin(), block->cadenceMax());
        const double high = highestTarget(block->cadenceMin(), block->cadenceMax());
        const double seconds = double(block->endSeconds()) - double(block->startSeconds());
        // The first block of a zone is stored as it is, later ones are merged below: 60 s at 80-90
        // and then 30 s at 70-85 give 90 s at 70-90.
        auto [found, first] = byZone.try_emplace(block->zoneValue(), Sum{seconds, low, high});
        if (!first) {
            found->second = {found->second.seconds + seconds, std::min(found->second.low, low),
                             std::max(found->second.high, high)};
        }
    }
    std::vector<Element> zones;
    zones.reserve(byZone.size());
    for (const auto& [zone, sum] : byZone) {
        // The casts drop the fraction: a single cadence of 85 spans 76.5 to 93.5 and is listed as
        // 76 to 93.
        zones.push_back({zone, std::int64_t(sum.seconds), std::int64_t(sum.low), std::int64_t(sum.high)});
    }
    return zones;
}

} // namespace VexloComponents::CadenceZones
