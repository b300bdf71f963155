/*
 * Describes the machine as system, version and model, and converts that record to and from JSON.
 * Decoding is lenient: a missing or null member becomes an empty text.
 */
#include "VexloDezedozApi/HardwareInfoDTO.h"

#include <sys/utsname.h>

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::string_view rawValue(HardwareInfoDTO::CodingKeys key) noexcept
{
    switch (key) {
    case HardwareInfoDTO::CodingKeys::os:
        return "os";
    case HardwareInfoDTO::CodingKeys::version:
        return "version";
    case HardwareInfoDTO::CodingKeys::model:
        return "model";
    }
    return {};
}

std::optional<HardwareInfoDTO::CodingKeys> HardwareInfoDTO::codingKey(std::string_view text) noexcept
{
    // The 3 must match the number of CodingKeys, numbered from 0 without gaps, since findKey casts
    // 0, 1 and 2 to keys. A key beyond the count would not be found.
    return detail::findKey<CodingKeys, 3>(text);
}

HardwareInfoDTO HardwareInfoDTO::current()
{
    HardwareInfoDTO info{"Linux", "", ""};
    struct utsname name {};
    // uname returns 0 on success; if it fails, the version stays empty. The model is left empty in
    // either case.
    if (::uname(&name) == 0) {
        info.version = name.release;
    }
    return info;
}

std::expected<HardwareInfoDTO, DecodingError> HardwareInfoDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    HardwareInfoDTO info;
    info.os = detail::valueOr<std::string>(keys, "os", "");
    info.version = detail::valueOr<std::string>(keys, "version", "");
    info.model = detail::valueOr<std::string>(keys, "model", "");
    return keys.finish(std::move(info));
}

void HardwareInfoDTO::encode(KeyedWriter& writer) const
{
    // In key order, as the text lists them.
    writer.write("model", model);
    writer.write("os", os);
    writer.write("version", version);
}

} // namespace VexloDezedozApi
