#include "VexloDezedozApi/ShortMediaItemListDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<ShortMediaItemListDTO, DecodingError> ShortMediaItemListDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    ShortMediaItemListDTO list;
    if (auto total = keys.value<std::int64_t>("total")) {
        list.total = *total;
    }
    keys.read("classes", list.classes);
    return keys.finish(std::move(list));
}

} // namespace VexloDezedozApi
