#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "VexloContainer/EntityKind.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Identity of one stored record: its entity and its row. An object inserted into a context and
/// not saved yet has a temporary identifier (negative row, unique in the process); the save gives
/// it its permanent one. Permanent identifiers name the same record in every context.
/// Thread contract: a value type; any thread.
struct VEXLOCONTAINER_EXPORT ObjectID {
    EntityKind entity = EntityKind::Activity;
    std::int64_t row = 0;

    [[nodiscard]] constexpr bool isTemporaryID() const noexcept { return row < 0; }
    friend constexpr bool operator==(const ObjectID&, const ObjectID&) = default;
};

} // namespace VexloContainer

template <>
struct VEXLOCONTAINER_EXPORT std::hash<VexloContainer::ObjectID> {
    std::size_t operator()(const VexloContainer::ObjectID& id) const noexcept
    {
        return std::hash<std::int64_t>{}(id.row) ^ (static_cast<std::size_t>(id.entity) << 56U);
    }
};
