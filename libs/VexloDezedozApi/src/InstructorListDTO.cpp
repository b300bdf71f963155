#include "VexloDezedozApi/InstructorListDTO.h"

#include "Coding.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;

std::expected<InstructorListDTO, DecodingError> InstructorListDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    InstructorListDTO list;
    // Required and not null, although the field may hold none.
    if (auto total = keys.value<std::int64_t>("total")) {
        list.total = *total;
    }
    auto instructors = keys.memberReader("instructors");
    if (!instructors) {
        keys.read("instructors", list.instructors); // records the missing key
        return keys.finish(std::move(list));
    }
    if (!instructors->json().is_array()) {
        keys.fail(instructors->typeMismatch("an array"));
        return keys.finish(std::move(list));
    }
    // One record that cannot be read (an instructor whose uuid is no UUID) is left out and
    // logged; the others are kept.
    const auto& records = instructors->json();
    for (std::size_t index = 0; index < records.size(); ++index) {
        auto record = instructors->element(records[index], index).decode<InstructorDTO>();
        if (!record) {
            LogCentral::Logger::error(
                [error = record.error()] { return "An instructor was left out: " + error.description(); }, __FILE__,
                "decode(reader:)", LogCentral::GenericLogIdentifier);
            continue;
        }
        list.instructors.push_back(std::move(*record));
    }
    return keys.finish(std::move(list));
}

} // namespace VexloDezedozApi
