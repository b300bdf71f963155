/*
 * Builds the text models of training-zone rows from raw numbers. Both single-row factories go
 * through one helper, which checks the zone index before it makes any text. The two list builders
 * call such a factory per element: the cadence one reads the zone from the element and drops
 * elements whose zone is invalid, the intensity one takes the zone from the position in the list.
 */
#include "VexloDezedozUI/ZoneInfoModel.h"

#include <algorithm>

#include "VexloDezedozUI/Durations.h"

namespace VexloDezedozUI {
namespace {

std::expected<ZoneInfoModel, ZoneInfoModel::Error> make(long long zoneIndex, LocalizedKey middle,
                                                        LocalizedKey accessoryText)
{
    // Checked first, which also keeps zoneIndex + 1 below from overflowing. Labels count from one:
    // index 2 gives "Z%lld" with the argument 3, read as Z3.
    const auto zone = zoneFromIndex(zoneIndex);
    if (!zone) {
        return std::unexpected(ZoneInfoModel::Error::zoneIndexOutOfRange);
    }
    return ZoneInfoModel{*zone, LocalizedKey{"Z%lld", {static_cast<std::int64_t>(zoneIndex + 1)}}, std::move(middle),
                         std::move(accessoryText)};
}

} // namespace

std::expected<ZoneInfoModel, ZoneInfoModel::Error> ZoneInfoModel::withTime(long long zoneIndex, LocalizedKey time,
                                                                           LocalizedKey accessoryText)
{
    return make(zoneIndex, std::move(time), std::move(accessoryText));
}

std::expected<ZoneInfoModel, ZoneInfoModel::Error>
ZoneInfoModel::withDescriptions(long long zoneIndex, LocalizedKey descriptions, LocalizedKey accessoryText)
{
    return make(zoneIndex, std::move(descriptions), std::move(accessoryText));
}

ZonesCadenceModel ZonesCadenceModel::fromElements(const std::vector<ZoneCadenceElement>& elements)
{
    ZonesCadenceModel result;
    for (const auto& element : elements) {
        auto model = ZoneInfoModel::withTime(element.zone,
                                             LocalizedKey{"%@", {timeStringMinutesAndSecondsComillas(element.time)}},
                                             LocalizedKey{"%lld-%lld", {element.minValue, element.maxValue}});
        // An element whose zone is out of range is skipped without a report, so the result can
        // hold fewer rows than the input.
        if (model) {
            result.models.push_back(std::move(*model));
        }
    }
    return result;
}

ZonesIntensityModel ZonesIntensityModel::fromRanges(const std::vector<ZoneRange>& rangeZones)
{
    ZonesIntensityModel result;
    // The cap keeps i within 0 to 4, the indices zoneFromIndex accepts, and so lets *model below
    // be read without a check. Further ranges are ignored.
    const std::size_t count = std::min<std::size_t>(rangeZones.size(), 5);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& range = rangeZones[i];
        // An empty (or reversed) range reads 0-0%; otherwise its lowest and highest members.
        const bool empty = range.upperBound <= range.lowerBound;
        const std::int64_t low = empty ? 0 : range.lowerBound;
        // The upper bound is exclusive: 60 to 70 reads 60-69%.
        const std::int64_t high = empty ? 0 : range.upperBound - 1;
        auto model = ZoneInfoModel::withTime(static_cast<long long>(i),
                                             LocalizedKey{"zones.zone" + std::to_string(i + 1) + ".description", {}},
                                             LocalizedKey{"%lld-%lld%%", {low, high}});
        result.models.push_back(std::move(*model));
    }
    return result;
}

} // namespace VexloDezedozUI
