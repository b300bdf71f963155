/*
 * Reads the instructor list with its total; both members must be present, in contrast to
 * HistoryListDTO, which fills in defaults.
 */
#include "VexloDezedozApi/InstructorListDTO.h"

#include "Coding.h"
#include "VexloDezedozApi/RecordList.h"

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
    // On failure the list stays as it was, and finish reports the error that the reader has kept.
    if (auto instructors = keys.value<RecordList<InstructorDTO>>("instructors")) {
        list.instructors = std::move(instructors->records);
    }
    return keys.finish(std::move(list));
}

} // namespace VexloDezedozApi
