/*
 * Decodes a list of short class items together with its total.
 */
#include "VexloDezedozApi/ShortMediaItemListDTO.h"

#include "Coding.h"
#include "VexloDezedozApi/RecordList.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<ShortMediaItemListDTO, DecodingError> ShortMediaItemListDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    ShortMediaItemListDTO list;
    // A failed read leaves the member at its default, and finish then decides the result from what
    // the reader has recorded.
    if (auto total = keys.value<std::int64_t>("total")) {
        list.total = *total;
    }
    // RecordList is just a decoding wrapper; its records are moved out.
    if (auto classes = keys.value<RecordList<ShortMediaItemDTO>>("classes")) {
        list.classes = std::move(classes->records);
    }
    return keys.finish(std::move(list));
}

} // namespace VexloDezedozApi
