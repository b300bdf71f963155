/*
 * Converts one training block between JSON and its fields, with the key names also available as an
 * enumeration. Reading and writing go by key name, so their differing order does not affect the
 * values.
 */
#include "VexloDezedozApi/InfoBlockDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::string_view rawValue(InfoBlockDTO::CodingKeys key) noexcept
{
    switch (key) {
    case InfoBlockDTO::CodingKeys::power:
        return "power";
    case InfoBlockDTO::CodingKeys::cadence:
        return "cadence";
    case InfoBlockDTO::CodingKeys::pulse:
        return "pulse";
    case InfoBlockDTO::CodingKeys::zone:
        return "zone";
    case InfoBlockDTO::CodingKeys::duration:
        return "duration";
    case InfoBlockDTO::CodingKeys::type:
        return "type";
    }
    return {};
}

std::optional<InfoBlockDTO::CodingKeys> InfoBlockDTO::codingKey(std::string_view text) noexcept
{
    // The 6 has to grow with CodingKeys: findKey tries the values 0 to 5 and compares each
    // rawValue with the text. An unknown text gives no key.
    return detail::findKey<CodingKeys, 6>(text);
}

std::expected<InfoBlockDTO, DecodingError> InfoBlockDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    InfoBlockDTO block;
    // Two keys differ from their fields: "type" fills typeOfBlock and "zone" fills zoneValue.
    // encode has to use the same pairs, or a written block would not read back.
    keys.read("type", block.typeOfBlock);
    keys.read("zone", block.zoneValue);
    keys.read("duration", block.duration);
    keys.read("power", block.power);
    keys.read("cadence", block.cadence);
    keys.read("pulse", block.pulse);
    return keys.finish(std::move(block));
}

void InfoBlockDTO::encode(KeyedWriter& writer) const
{
    writer.write("power", power);
    writer.write("cadence", cadence);
    writer.write("pulse", pulse);
    writer.write("type", typeOfBlock);
    writer.write("zone", zoneValue);
    writer.write("duration", duration);
}

} // namespace VexloDezedozApi
