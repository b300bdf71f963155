#pragma once

#include <expected>
#include <utility>
#include <vector>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloDezedozApi {

namespace detail {

/// Logs, at error level, that one record of a list was left out and why (its coding path names it).
VEXLODEZEDOZAPI_EXPORT void logLeftOutRecord(const VexloHttpFetcher::DecodingError& error);

} // namespace detail

/// The records of one list the training service sends (classes of a page, the suggested classes,
/// a history page, the instructors): a JSON array in which a record that cannot be read (a level
/// of 300, a uuid that is no UUID, a required key missing) is left out and logged, so one bad
/// record never hides the good ones beside it. A value that is not an array is still a type
/// mismatch. Decoding only. A plain value.
template <class T>
struct RecordList {
    std::vector<T> records;

    static std::expected<RecordList, VexloHttpFetcher::DecodingError> decode(const VexloHttpFetcher::JsonReader& reader)
    {
        if (!reader.isArray()) {
            return std::unexpected(reader.typeMismatch("an array"));
        }
        RecordList list;
        list.records.reserve(reader.size());
        for (const auto element : reader.children()) {
            auto record = element.template decode<T>();
            if (!record) {
                detail::logLeftOutRecord(record.error());
                continue;
            }
            list.records.push_back(std::move(*record));
        }
        return list;
    }
};

} // namespace VexloDezedozApi
