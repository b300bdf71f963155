/*
 * Carries a pair of 64-bit bounds to and from a JSON object with the keys "min" and "max".
 * Decoding starts from a default object, fills both bounds through one KeyedReader with 0 as the
 * fallback, and leaves the final result to finish.
 */
#include "VexloDezedozApi/MinMaxDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::string_view rawValue(MinMaxDTO::CodingKeys key) noexcept
{
    // Only max is tested, so a third key would come out as "min" until this line is changed.
    return key == MinMaxDTO::CodingKeys::max ? "max" : "min";
}

std::optional<MinMaxDTO::CodingKeys> MinMaxDTO::codingKey(std::string_view text) noexcept
{
    return detail::findKey<CodingKeys, 2>(text);
}

std::expected<MinMaxDTO, DecodingError> MinMaxDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    MinMaxDTO range;
    range.min = detail::valueOr<std::int64_t>(keys, "min", 0);
    range.max = detail::valueOr<std::int64_t>(keys, "max", 0);
    return keys.finish(std::move(range));
}

void MinMaxDTO::encode(KeyedWriter& writer) const
{
    writer.write("max", max);
    writer.write("min", min);
}

} // namespace VexloDezedozApi
