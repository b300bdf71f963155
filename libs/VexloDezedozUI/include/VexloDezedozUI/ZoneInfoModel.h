#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <utility>
#include <vector>

#include "VexloDezedozUI/ColorTheme.h"
#include "VexloDezedozUI/StringTable.h"
#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// One training-zone row: the zone (its colour), the short name "Z1"..."Z5", the middle text
/// and the right-hand text, each a localisation key with its format arguments.
/// Equal when all four fields are equal; hashed by the zone alone (see ZoneInfoModelHash).
/// Thread contract: a plain value.
struct VEXLODEZEDOZUI_EXPORT ZoneInfoModel {
    Zones zone = Zones::zone1;
    LocalizedKey text;
    LocalizedKey descriptionText;
    LocalizedKey accessoryText;

    enum class Error : std::uint8_t { zoneIndexOutOfRange };

    /// A row for zone index 0...4 whose middle text is `time`; other indices are an error.
    [[nodiscard]] static std::expected<ZoneInfoModel, Error> withTime(long long zoneIndex, LocalizedKey time,
                                                                      LocalizedKey accessoryText);
    /// The same with `descriptions` as the middle text.
    [[nodiscard]] static std::expected<ZoneInfoModel, Error>
    withDescriptions(long long zoneIndex, LocalizedKey descriptions, LocalizedKey accessoryText);

    friend bool operator==(const ZoneInfoModel&, const ZoneInfoModel&) = default;
};

struct VEXLODEZEDOZUI_EXPORT ZoneInfoModelHash {
    [[nodiscard]] std::size_t operator()(const ZoneInfoModel& model) const noexcept
    {
        return static_cast<std::size_t>(model.zone);
    }
};

/// One cadence zone of a class: the zone index, the seconds the class spends in it and its range.
struct VEXLODEZEDOZUI_EXPORT ZoneCadenceElement {
    long long zone = 0;
    std::int64_t time = 0;
    std::int64_t minValue = 0;
    std::int64_t maxValue = 0;
};

/// The cadence rows of a class, one per element in order: "Z<n>", the time as 05'30'' and the
/// range as "80-90". Elements whose zone index is outside 0...4 (outside data) are left out.
struct VEXLODEZEDOZUI_EXPORT ZonesCadenceModel {
    std::vector<ZoneInfoModel> models;

    [[nodiscard]] static ZonesCadenceModel fromElements(const std::vector<ZoneCadenceElement>& elements);
};

/// A half-open integer range [lowerBound, upperBound).
struct VEXLODEZEDOZUI_EXPORT ZoneRange {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;
};

/// The rider's intensity rows: per zone its fixed description key "zones.zoneN.description" and
/// its range in percent, [10, 20) reading "10-19%" and an empty range "0-0%". Only the first five
/// ranges are used; with fewer, only those rows are built.
struct VEXLODEZEDOZUI_EXPORT ZonesIntensityModel {
    std::vector<ZoneInfoModel> models;

    [[nodiscard]] static ZonesIntensityModel fromRanges(const std::vector<ZoneRange>& rangeZones);
};

} // namespace VexloDezedozUI
