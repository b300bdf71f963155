#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VexloContainer/Date.h"
#include "VexloContainer/EntityKind.h"
#include "VexloContainer/FieldValue.h"
#include "VexloContainer/ObjectID.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class ObjectContext;

namespace detail {
struct ObjectAccess;
}

/// Base of the nine stored entity classes: one record, its values and its identity.
/// An object belongs to at most one context (the one that fetched or inserted it); its setters
/// record the change there until the context saves. Objects are always held by shared_ptr (the
/// entity classes' `create` and the contexts make them).
/// Thread contract: use an object only on its context's queue (main-context objects on the main
/// thread, background-context objects inside that context's perform blocks).
class VEXLOCONTAINER_EXPORT ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    [[nodiscard]] EntityKind entity() const noexcept { return m_entity; }
    /// Temporary until the first save of an inserted object, permanent afterwards.
    [[nodiscard]] ObjectID objectID() const noexcept { return m_objectID; }
    /// The owning context; null for an object made without one, or once its deletion is saved.
    [[nodiscard]] std::shared_ptr<ObjectContext> managedObjectContext() const { return m_context.lock(); }

    /// Inserted into its context and not saved yet.
    [[nodiscard]] bool isInserted() const;
    /// Changed in its context since the last save.
    [[nodiscard]] bool isUpdated() const;
    /// Marked for deletion in its context, not saved yet.
    [[nodiscard]] bool isDeleted() const;
    [[nodiscard]] bool hasChanges() const { return isInserted() || isUpdated() || isDeleted(); }
    /// Always false: records are loaded whole, never as placeholders.
    [[nodiscard]] bool isFault() const noexcept { return false; }

    /// A value by its key index (the entity's `Key` as an integer), in the store's representation.
    [[nodiscard]] const FieldValue& value(int key) const { return m_values.at(static_cast<std::size_t>(key)); }

protected:
    /// Lets only the store and the entity classes construct objects.
    class ConstructionToken {
        friend class ManagedObject;
        friend struct detail::ObjectAccess;
        ConstructionToken() = default;
    };
    static ConstructionToken token() { return {}; }
    static void insertInto(const std::shared_ptr<ManagedObject>& object, const std::shared_ptr<ObjectContext>& context);

    ManagedObject(ConstructionToken, EntityKind entity);

    void setValue(int key, FieldValue value);

    [[nodiscard]] std::int64_t integerValue(int key) const;
    [[nodiscard]] double realValue(int key) const;
    [[nodiscard]] float floatValue(int key) const { return static_cast<float>(realValue(key)); }
    [[nodiscard]] bool boolValue(int key) const { return integerValue(key) != 0; }
    [[nodiscard]] std::string textValue(int key) const;
    [[nodiscard]] std::optional<std::string> optionalTextValue(int key) const;
    [[nodiscard]] Uuid uuidValue(int key) const;
    [[nodiscard]] std::optional<Uuid> optionalUuidValue(int key) const;
    [[nodiscard]] Date dateValue(int key) const;
    [[nodiscard]] std::optional<Date> optionalDateValue(int key) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> dataValue(int key) const;
    [[nodiscard]] std::vector<std::string> textListValue(int key) const;
    [[nodiscard]] std::vector<Uuid> uuidListValue(int key) const;

    void setInteger(int key, std::int64_t value) { setValue(key, value); }
    void setReal(int key, double value) { setValue(key, value); }
    void setBool(int key, bool value) { setValue(key, std::int64_t{value ? 1 : 0}); }
    void setText(int key, std::optional<std::string> value);
    void setUuid(int key, std::optional<Uuid> value);
    void setDate(int key, std::optional<Date> value);
    void setData(int key, std::optional<std::vector<std::uint8_t>> value);
    void setTextList(int key, const std::vector<std::string>& value);
    void setUuidList(int key, const std::vector<Uuid>& value);

    /// The record a to-one link points to, loaded in this object's context; null when unset.
    [[nodiscard]] std::shared_ptr<ManagedObject> linkedObject(int key) const;
    /// Points a to-one link at `object` (same context) or clears it.
    void setLinkedObject(int key, const std::shared_ptr<ManagedObject>& object);
    /// The records of `source` whose to-one link `sourceKey` points here, as this object's context
    /// sees them (ordered by `orderKey` when given, else by row).
    [[nodiscard]] std::vector<std::shared_ptr<ManagedObject>> inverseObjects(EntityKind source, int sourceKey,
                                                                             std::optional<int> orderKey) const;

private:
    friend class ObjectContext;
    friend struct detail::ObjectAccess;

    EntityKind m_entity;
    ObjectID m_objectID;
    std::weak_ptr<ObjectContext> m_context;
    std::vector<FieldValue> m_values;
    /// Keys changed since the object was loaded or last saved (bit per key).
    std::uint64_t m_changedKeys = 0;
};

} // namespace VexloContainer
