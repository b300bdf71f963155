#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <type_traits>
#include <vector>

#include "VexloDezedozApi/RecordList.h"
#include "VexloDezedozApi/ShortActivityDTO.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// A page in general: its item type and four counters and the items.
template <class P>
concept PaginationType = requires(P page)
{
    typename P::ObjectDecodable;
    {
        page.total
        } -> std::convertible_to<std::int64_t>;
    {
        page.page
        } -> std::convertible_to<std::int64_t>;
    {
        page.pageSize
        } -> std::convertible_to<std::int64_t>;
    {
        page.list
        } -> std::convertible_to<std::vector<typename P::ObjectDecodable>>;
};

/// One page of a paged list: classes (`ShortMediaItemDTO`, key "classes") or history entries
/// (`ShortActivityDTO`, key "activities"). Missing or null counters give total 0, page 1 and
/// pageSize 1. When the object has "activities" (even null) that key is read, else "classes";
/// items of the other kind, or none, give an empty list. An item that cannot be read is left
/// out and logged (`RecordList`); the counters stay the service's. Encoding writes an empty list under
/// "classes". A plain value.
template <class T>
requires(std::same_as<T, ShortActivityDTO> ||
         std::same_as<T, ShortMediaItemDTO>) struct VEXLODEZEDOZAPI_EXPORT PaginationDTO {
    using ObjectDecodable = T;

    /// Items in the whole (filtered) list.
    std::int64_t total = 0;
    /// Counted from 1.
    std::int64_t page = 1;
    std::int64_t pageSize = 1;
    std::vector<T> list;

    static std::expected<PaginationDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader)
    {
        VexloHttpFetcher::KeyedReader keys(reader);
        PaginationDTO result;
        result.total = keys.value<std::optional<std::int64_t>>("total").value_or(std::nullopt).value_or(0);
        result.page = keys.value<std::optional<std::int64_t>>("page").value_or(std::nullopt).value_or(1);
        result.pageSize = keys.value<std::optional<std::int64_t>>("pageSize").value_or(std::nullopt).value_or(1);
        if (keys.contains("activities")) {
            auto activities = keys.value<std::optional<RecordList<ShortActivityDTO>>>("activities");
            if constexpr (std::same_as<T, ShortActivityDTO>) {
                if (activities && *activities) {
                    result.list = std::move((*activities)->records);
                }
            }
        } else {
            auto classes = keys.value<std::optional<RecordList<ShortMediaItemDTO>>>("classes");
            if constexpr (std::same_as<T, ShortMediaItemDTO>) {
                if (classes && *classes) {
                    result.list = std::move((*classes)->records);
                }
            }
        }
        return keys.finish(std::move(result));
    }

    void encode(VexloHttpFetcher::KeyedWriter& writer) const
    {
        writer.write("total", total);
        writer.write("page", page);
        writer.write("pageSize", pageSize);
        writer.write(std::same_as<T, ShortMediaItemDTO> || list.empty() ? "classes" : "activities", list);
    }

    friend bool operator==(const PaginationDTO&, const PaginationDTO&) = default;
};

} // namespace VexloDezedozApi
