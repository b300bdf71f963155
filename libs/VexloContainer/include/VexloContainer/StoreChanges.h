#pragma once

#include <vector>

#include "VexloContainer/EntityKind.h"
#include "VexloContainer/ObjectID.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class ObjectContext;

/// What one save or one batch deletion changed in the store, published after it committed.
/// Identifiers are permanent. Records removed or unlinked by the schema's delete rules (an
/// activity's samples, a class's blocks) are not listed one by one; their entities are in
/// `entities`. Thread contract: a value; any thread.
struct VEXLOCONTAINER_EXPORT StoreChanges {
    std::vector<ObjectID> inserted;
    std::vector<ObjectID> updated;
    std::vector<ObjectID> deleted;
    /// Every entity whose records may have changed, including through delete rules.
    EntitySet entities;
    /// The context whose save this was; null for whole-store operations.
    const ObjectContext* origin = nullptr;
};

} // namespace VexloContainer
