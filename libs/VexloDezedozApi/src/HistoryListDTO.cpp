#include "VexloDezedozApi/HistoryListDTO.h"

#include "Coding.h"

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
    history.activities = detail::valueOr<std::vector<ShortActivityDTO>>(keys, "activities", {});
    return keys.finish(std::move(history));
}

} // namespace VexloDezedozApi
