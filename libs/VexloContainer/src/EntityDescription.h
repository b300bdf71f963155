#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VexloContainer/EntityKind.h"
#include "VexloContainer/FieldValue.h"

namespace VexloContainer::detail {

/// How an attribute is kept; decides its column type, default and which values compare with it.
enum class AttributeKind { integer, real, text, uuid, date, boolean, data, textList, uuidList, link };

/// What deleting the linked record does to records that link to it.
enum class DeleteRule { cascade, nullify };

struct AttributeDescription {
    std::string_view name;
    AttributeKind kind;
    bool optional = false;
    /// For links: the entity linked to, and what its deletion does here.
    EntityKind target = EntityKind::Activity;
    DeleteRule rule = DeleteRule::nullify;
};

/// The schema of one entity: its table (named after the entity) and columns (named after the
/// attributes, in key order, after the row identifier "id").
struct EntityDescription {
    EntityKind kind;
    std::string_view name;
    std::vector<AttributeDescription> attributes;

    [[nodiscard]] std::size_t keyCount() const noexcept { return attributes.size(); }
    [[nodiscard]] const AttributeDescription* attribute(int key) const noexcept
    {
        return key >= 0 && static_cast<std::size_t>(key) < attributes.size()
                   ? &attributes[static_cast<std::size_t>(key)]
                   : nullptr;
    }
};

const EntityDescription& describe(EntityKind kind);

/// A table or column name of this library in double quotes, for SQL text.
std::string quotedIdentifier(std::string_view name);

/// Entities in an order in which every linked record is inserted before the records linking to it.
const std::array<EntityKind, entityKindCount>& insertionOrder();

/// The value of a new object's attribute: none for optional ones, zero/empty otherwise.
FieldValue defaultValue(const AttributeDescription& attribute);

/// Whether `value` is of the representation `attribute` keeps (none always is).
bool acceptsValue(const AttributeDescription& attribute, const FieldValue& value);

/// Entities whose records are removed or changed by the delete rules when records of `kind` go.
EntitySet deleteRuleClosure(EntityKind kind);

} // namespace VexloContainer::detail
