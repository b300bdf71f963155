/*
 * Converts training blocks in both directions between received records and stored objects. On the
 * way in, the bounds are checked before anything is created, then one block is written and the
 * caller's millisecond position moves on, so a class's blocks must be passed in playing order with
 * the same counter. On the way out, the zone shift is undone and the length is recovered from the
 * two stored seconds.
 */
#include "Domain/InfoBlockMapping.h"

#include <cmath>
#include <string>

#include "Domain/RecordConversion.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::InfoBlockMapping {

namespace {

/// Integers a 32-bit float holds exactly.
constexpr std::int64_t exactFloatLimit = std::int64_t{1} << 24;

std::expected<void, MappingError> checkBound(std::int64_t value, std::string_view field, const char* name)
{
    // A float has a 24-bit significand: 16777216 passes, while 16777217 would silently be stored
    // as 16777216 and is refused instead.
    if (value > exactFloatLimit || value < -exactFloatLimit) {
        return std::unexpected(MappingError{MappingError::Reason::outOfRange, std::string(field) + "." + name,
                                            std::to_string(value) + " is beyond the exact range of a stored bound"});
    }
    return {};
}

float seconds(std::int64_t milliseconds)
{
    // The division runs in double and is narrowed once at the end, so 1500 gives 1.5 and large
    // positions lose no digits before the division.
    return static_cast<float>(static_cast<double>(milliseconds) / 1000.0);
}

} // namespace

std::int8_t zoneIndex(const VexloDezedozApi::InfoBlockDTO& block)
{
    // Zone 3 gives 2. Zone 0 gives -1 and is raised to 0; zone 9 gives 8 and is lowered to 4, so
    // it goes back out as zone 5, not 9.
    const int zone = static_cast<int>(block.zoneValue) - 1;
    if (zone <= 0) {
        return 0;
    }
    return static_cast<std::int8_t>(zone >= 5 ? 4 : zone);
}

std::expected<void, MappingError> validate(const VexloDezedozApi::InfoBlockDTO& block, std::string_view field)
{
    // The first bound out of range ends the check, in the order pulse, power, cadence, with min
    // before max. The error names the range but not the bound: a power max that is too large is
    // reported as "block.power".
    for (const auto& [range, name] :
         {std::pair{&block.pulse, "pulse"}, std::pair{&block.power, "power"}, std::pair{&block.cadence, "cadence"}}) {
        if (auto low = checkBound(range->min, field, name); !low) {
            return low;
        }
        if (auto high = checkBound(range->max, field, name); !high) {
            return high;
        }
    }
    return {};
}

std::expected<std::shared_ptr<VexloContainer::InfoBlock>, MappingError>
toInfoBlock(const VexloDezedozApi::InfoBlockDTO& block, const std::shared_ptr<VexloContainer::ObjectContext>& context,
            std::int64_t& startMilliseconds, const std::shared_ptr<VexloContainer::MediaItem>& mediaItem)
{
    // Checked before create(), so a refused block leaves the context untouched and the caller's
    // position where it was.
    if (auto valid = validate(block, "block"); !valid) {
        return std::unexpected(std::move(valid.error()));
    }
    // The class's earlier blocks were deleted before the rebuild, so every block is new; a
    // lookup by start second would merge a block with a zero-length one before it.
    auto stored = VexloContainer::InfoBlock::create(context);
    // With a start of 1500 and a duration of 500 the block is stored as 1.5 to 2.0 seconds, and
    // the next call starts at 2000. The position handed on is this integer, not the rounded float.
    const std::int64_t endMilliseconds = startMilliseconds + block.duration;
    stored->setStartSeconds(seconds(startMilliseconds));
    stored->setEndSeconds(seconds(endMilliseconds));
    stored->setCadenceMax(static_cast<float>(block.cadence.max));
    stored->setCadenceMin(static_cast<float>(block.cadence.min));
    stored->setPowerMax(static_cast<float>(block.power.max));
    stored->setPowerMin(static_cast<float>(block.power.min));
    stored->setPulseMin(static_cast<float>(block.pulse.min));
    stored->setPulseMax(static_cast<float>(block.pulse.max));
    stored->setZoneValue(zoneIndex(block));
    stored->setTypeOfBlock(block.typeOfBlock);
    stored->setMediaItem(mediaItem);
    startMilliseconds = endMilliseconds;
    return stored;
}

std::expected<VexloDezedozApi::InfoBlockDTO, MappingError> toInfoBlockDTO(const VexloContainer::InfoBlock& block)
{
    using RecordConversion::narrowed;
    using RecordConversion::truncated;
    auto zone = narrowed<std::int8_t>(block.zoneValue() + 1, "zoneValue");
    auto type = narrowed<std::int8_t>(block.typeOfBlock(), "typeOfBlock");
    // Stored seconds are floats, so the difference can fall just under a whole millisecond: 0 to
    // 0.7 gives about 699.99999, which truncation alone would turn into 699. Rounding first gives
    // 700.
    const double length =
        (static_cast<double>(block.endSeconds()) - static_cast<double>(block.startSeconds())) * 1000.0;
    auto duration = truncated<std::int32_t>(std::round(length), "duration");
    auto pulseMin = truncated<std::int64_t>(block.pulseMin(), "pulse.min");
    auto pulseMax = truncated<std::int64_t>(block.pulseMax(), "pulse.max");
    auto powerMin = truncated<std::int64_t>(block.powerMin(), "power.min");
    auto powerMax = truncated<std::int64_t>(block.powerMax(), "power.max");
    auto cadenceMin = truncated<std::int64_t>(block.cadenceMin(), "cadence.min");
    auto cadenceMax = truncated<std::int64_t>(block.cadenceMax(), "cadence.max");
    // All conversions have run by now; the first failure in this order is the one returned. The
    // dereferences below rely on this loop having found none.
    for (const auto* failed :
         {zone.has_value() ? nullptr : &zone.error(), type.has_value() ? nullptr : &type.error(),
          duration.has_value() ? nullptr : &duration.error(), pulseMin.has_value() ? nullptr : &pulseMin.error(),
          pulseMax.has_value() ? nullptr : &pulseMax.error(), powerMin.has_value() ? nullptr : &powerMin.error(),
          powerMax.has_value() ? nullptr : &powerMax.error(), cadenceMin.has_value() ? nullptr : &cadenceMin.error(),
          cadenceMax.has_value() ? nullptr : &cadenceMax.error()}) {
        if (failed != nullptr) {
            return std::unexpected(*failed);
        }
    }
    VexloDezedozApi::InfoBlockDTO dto;
    dto.zoneValue = *zone;
    dto.duration = *duration;
    dto.typeOfBlock = *type;
    dto.pulse = {*pulseMin, *pulseMax};
    dto.power = {*powerMin, *powerMax};
    dto.cadence = {*cadenceMin, *cadenceMax};
    return dto;
}

bool precedes(const VexloContainer::InfoBlock& a, const VexloContainer::InfoBlock& b)
{
    // Strictly less, as sorting requires. A zero-length block and the block it follows end at the
    // same second, so neither precedes the other.
    return a.endSeconds() < b.endSeconds();
}

} // namespace VexloDomain::InfoBlockMapping
