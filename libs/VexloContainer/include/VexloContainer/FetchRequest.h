#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "VexloContainer/EntityKind.h"
#include "VexloContainer/Predicate.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

namespace detail {

/// The untyped form of a fetch request, as the store runs it.
struct VEXLOCONTAINER_EXPORT FetchSpec {
    EntityKind entity = EntityKind::Activity;
    std::shared_ptr<const PredicateNode> predicate;
    std::vector<std::pair<int, bool>> sort; // key, ascending
    std::size_t fetchLimit = 0;
    bool includesPendingChanges = true;
};

} // namespace detail

/// One sort key of a fetch request: an attribute of `Entity` and the direction.
template <class Entity>
struct VEXLOCONTAINER_EXPORT SortDescriptor {
    typename Entity::Key key;
    bool ascending = true;
};

/// What to fetch of `Entity`: an optional predicate, sort keys (ties keep store order), a
/// limit (0: none). Fetches see the context's unsaved inserts and changes and leave out its
/// unsaved deletions unless `includesPendingChanges` is false.
/// `fetchBatchSize` and `returnsObjectsAsFaults` are kept for callers' intent; the store always
/// loads whole records. Thread contract: a plain value; any thread may build one.
template <class Entity>
struct VEXLOCONTAINER_EXPORT FetchRequest {
    std::optional<Predicate<Entity>> predicate;
    std::vector<SortDescriptor<Entity>> sortDescriptors;
    std::size_t fetchLimit = 0;
    std::size_t fetchBatchSize = 0;
    bool returnsObjectsAsFaults = true;
    bool includesPendingChanges = true;

    [[nodiscard]] detail::FetchSpec spec() const
    {
        detail::FetchSpec result;
        result.entity = Entity::entityKind;
        if (predicate) {
            result.predicate = predicate->node();
        }
        for (const auto& descriptor : sortDescriptors) {
            result.sort.emplace_back(static_cast<int>(descriptor.key), descriptor.ascending);
        }
        result.fetchLimit = fetchLimit;
        result.includesPendingChanges = includesPendingChanges;
        return result;
    }
};

} // namespace VexloContainer
