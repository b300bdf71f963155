/*
 * Keeps a context's weak registry of live objects by id and its pending lists of inserts, updates
 * and deletes. New objects enter through insert under a temporary row, fetched rows enter through
 * materialize, and objectDidChange notes edits to stored records. deleteObject applies the delete
 * rules to the objects held in memory. Registry entries do not keep objects alive but the pending
 * lists do, so an edited object survives until its change is saved.
 */
#include <algorithm>
#include <unordered_set>

#include "BulkDelete.h"
#include "EntityDescription.h"
#include "ObjectAccess.h"
#include "ObjectContextImpl.h"
#include "ObjectContextRows.h"
#include "SqlQuery.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "StoreCoordinator.h"
#include "ValueOrder.h"

namespace VexloContainer {

using detail::AttributeKind;
using detail::describe;
using detail::ObjectAccess;

namespace {

// Tells whether some entity has a link aimed at target; when none has, deleteObject skips its walk
// over the registry.
bool entityHasInboundLinks(EntityKind target)
{
    for (EntityKind kind : allEntityKinds) {
        for (const auto& attribute : describe(kind).attributes) {
            if (attribute.kind == AttributeKind::link && attribute.target == target) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Registry and change tracking: what the context holds and what it will write.

ObjectContext::Impl::Impl(std::shared_ptr<detail::StoreCoordinator> coordinatorIn, ConcurrencyType typeIn,
                          std::string nameIn)
    : coordinator(std::move(coordinatorIn)), type(typeIn), name(std::move(nameIn))
{
    // queue either borrows the shared main queue or points at the one ownedQueue keeps for this
    // context alone.
    if (type == ConcurrencyType::mainQueue) {
        queue = &Dispatch::DispatchQueue::main();
    } else {
        ownedQueue = std::make_unique<Dispatch::DispatchQueue>("VexloContainer.background");
        queue = ownedQueue.get();
    }
}

ObjectContext::Impl::~Impl() = default;

std::shared_ptr<ManagedObject> ObjectContext::Impl::registered(const ObjectID& id) const
{
    // Gives null both for an unknown id and for an entry whose object has gone.
    if (auto found = registry.find(id); found != registry.end()) {
        return found->second.lock();
    }
    return nullptr;
}

void ObjectContext::Impl::insert(ObjectContext& self, const std::shared_ptr<ManagedObject>& object)
{
    if (!object) {
        return;
    }
    auto current = ObjectAccess::context(*object).lock();
    if (current.get() == &self) {
        return;
    }
    if (current) {
        return; // an object belongs to one context only
    }
    auto& id = ObjectAccess::objectID(*object);
    // The id is the registry key, so the new row has to be in place before the object is filed.
    // With a permanent id, objectDidChange would also take the object for a stored record.
    if (!id.isTemporaryID()) {
        id.row = detail::nextTemporaryRow(); // a record whose deletion was saved, inserted anew
    }
    ObjectAccess::context(*object) = self.shared_from_this();
    registry[id] = object;
    inserted.push_back(object);
}

void ObjectContext::Impl::objectDidChange(ManagedObject& object)
{
    const ObjectID id = object.objectID();
    // A temporary record is inserted with its full set of attributes, and a deleted one is going
    // away, so neither needs an UPDATE.
    if (id.isTemporaryID() || deleted.contains(id)) {
        return;
    }
    if (!updated.contains(id)) {
        updated.emplace(id, object.shared_from_this());
    }
}

void ObjectContext::Impl::deleteObject(ObjectContext& self, const std::shared_ptr<ManagedObject>& object)
{
    if (!object || ObjectAccess::context(*object).lock().get() != &self || deleted.contains(object->objectID())) {
        return;
    }
    // A work list follows cascades without recursion. An object may be queued twice, through two
    // links; the second visit to a stored one stops at the deleted check, and a temporary one is
    // no longer in the lists.
    std::vector<std::shared_ptr<ManagedObject>> work{object};
    while (!work.empty()) {
        auto current = std::move(work.back());
        work.pop_back();
        const ObjectID id = current->objectID();
        // An unsaved object has no row to delete, so it is simply forgotten and may be inserted
        // again later.
        if (id.isTemporaryID()) {
            std::erase(inserted, current);
            registry.erase(id);
            ObjectAccess::context(*current).reset();
        } else {
            if (deleted.contains(id)) {
                continue;
            }
            updated.erase(id);
            deleted.emplace(id, current);
        }
        if (!entityHasInboundLinks(id.entity)) {
            continue;
        }
        // The delete rules, for the objects this context holds; the store applies them to the rest.
        for (auto& [otherId, weak] : registry) {
            auto other = weak.lock();
            if (!other || deleted.contains(otherId)) {
                continue;
            }
            const auto& attributes = describe(otherId.entity).attributes;
            for (std::size_t key = 0; key < attributes.size(); ++key) {
                const auto& attribute = attributes[key];
                const auto& value = ObjectAccess::values(*other)[key];
                if (attribute.kind != AttributeKind::link || attribute.target != id.entity ||
                    !std::holds_alternative<std::int64_t>(value) || std::get<std::int64_t>(value) != id.row) {
                    continue;
                }
                if (attribute.rule == detail::DeleteRule::cascade) {
                    work.push_back(other);
                } else {
                    // Clears the link as the store's SET NULL would, and marks the key for save:
                    // clearing key 3 ORs 8 into the mask.
                    ObjectAccess::values(*other)[key] = FieldValue{};
                    ObjectAccess::changedKeys(*other) |= std::uint64_t{1} << key;
                    objectDidChange(*other);
                }
            }
        }
    }
}

bool ObjectContext::Impl::hasChanges() const
{
    return !inserted.empty() || !updated.empty() || !deleted.empty();
}

bool ObjectContext::Impl::hasPendingChanges(EntityKind entity) const
{
    const auto matches = [entity](const auto& entry) { return entry.first.entity == entity; };
    return std::ranges::any_of(inserted, [entity](const auto& object) { return object->entity() == entity; }) ||
           std::ranges::any_of(updated, matches) || std::ranges::any_of(deleted, matches);
}

std::shared_ptr<ManagedObject> ObjectContext::Impl::materialize(ObjectContext& self, const ObjectID& id,
                                                                std::vector<FieldValue> values)
{
    if (auto object = registered(id)) {
        // Unchanged objects take the store's latest values; changed ones keep theirs.
        if (!updated.contains(id) && !deleted.contains(id)) {
            ObjectAccess::values(*object) = std::move(values);
            ObjectAccess::changedKeys(*object) = 0;
        }
        return object;
    }
    // No live object has this id; the new one also replaces an entry that had expired.
    auto object = ObjectAccess::make(id.entity);
    ObjectAccess::objectID(*object) = id;
    ObjectAccess::context(*object) = self.shared_from_this();
    ObjectAccess::values(*object) = std::move(values);
    registry[id] = object;
    return object;
}

// Drops entries whose objects are gone, but not before the registry reaches the threshold, so the
// full scan is spread over many additions. The next threshold is twice what survived, with 1024 as
// the floor: 700 entries left give 1400, 300 give 1024.
void ObjectContext::Impl::purgeRegistry()
{
    if (registry.size() < purgeThreshold) {
        return;
    }
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    purgeThreshold = std::max<std::size_t>(1024, registry.size() * 2);
}

} // namespace VexloContainer
