#pragma once

#include <memory>

#include "VexloContainer/ManagedObject.h"

namespace VexloContainer::detail {

/// The store's access to an object's private state.
struct ObjectAccess {
    static std::shared_ptr<ManagedObject> make(EntityKind kind);
    static std::vector<FieldValue>& values(ManagedObject& object) { return object.m_values; }
    static std::uint64_t& changedKeys(ManagedObject& object) { return object.m_changedKeys; }
    static ObjectID& objectID(ManagedObject& object) { return object.m_objectID; }
    static std::weak_ptr<ObjectContext>& context(ManagedObject& object) { return object.m_context; }
};

/// A fresh temporary row number (negative, unique in the process).
std::int64_t nextTemporaryRow() noexcept;

} // namespace VexloContainer::detail
