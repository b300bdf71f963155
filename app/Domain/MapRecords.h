#pragma once

#include <vector>

#include "Domain/MappingError.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::detail {

/// Maps a received list into `context` on its queue (the caller waits): each record is checked
/// by `validate` (refused records are listed by position and not touched), then stored by
/// `map`, which returns its stored record. An empty list does not touch the context.
template <class Entity, class Record, class Validate, class Map>
MappedRecords<Entity> mapRecords(const std::vector<Record>& records, VexloContainer::ObjectContext& context,
                                 Validate validate, Map map)
{
    MappedRecords<Entity> mapped;
    if (records.empty()) {
        return mapped;
    }
    context.performAndWait([&] {
        for (std::size_t index = 0; index < records.size(); ++index) {
            if (auto valid = validate(records[index]); !valid) {
                mapped.rejected.push_back({index, std::move(valid.error())});
                continue;
            }
            mapped.records.push_back(map(records[index]));
        }
    });
    return mapped;
}

} // namespace VexloDomain::detail
