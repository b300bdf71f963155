/*
 * Reads a page of past activities with its total, taking 0 and an empty list for members that are
 * missing or null.
 */
#include "VexloDezedozApi/HistoryListDTO.h"

#include "Coding.h"
#include "VexloDezedozApi/RecordList.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<HistoryListDTO, DecodingError> HistoryListDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    HistoryListDTO history;
    history.total = detail::valueOr<std::int64_t>(keys, "total", 0);
    // The list is read through RecordList and only its records are kept, so {"total":2} alone
    // gives total 2 with no activities.
    history.activities = detail::valueOr<RecordList<ShortActivityDTO>>(keys, "activities", {}).records;
    return keys.finish(std::move(history));
}

} // namespace VexloDezedozApi
