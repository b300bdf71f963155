/*
 * Keeps loaded objects in step with the store after saves elsewhere, batch deletes, rollback and
 * reset. A set of changes enters through didReceive or batchDelete and goes to merge, which
 * forgets deleted objects, follows the delete rules through the objects in memory and reloads the
 * updated ones. The merge policy decides whether unsaved edits survive a reload. Forgetting an
 * object removes it from the maps and cuts its link to the context, so code that walks one of
 * those maps collects the ids first and forgets them afterwards.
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
using detail::deleteRow;
using detail::describe;
using detail::ObjectAccess;
using detail::readRow;

// Reloads, merges of other contexts' saves, batch deletes, rollback and reset.

bool ObjectContext::Impl::reload(ManagedObject& object, bool keepChanges)
{
    // Set by readRow; it separates a record that is gone from a read that failed. Only the first
    // makes this method return false, and callers then forget the object.
    bool found = false;
    std::vector<FieldValue> values;
    auto read = coordinator->read([&](detail::SqliteConnection& connection) -> std::expected<void, Error> {
        auto row = readRow(connection, object.objectID(), found);
        if (!row) {
            return std::unexpected(row.error());
        }
        values = std::move(*row);
        return {};
    });
    if (!read) {
        return true; // the store cannot be read now: keep what we have
    }
    if (!found) {
        return false;
    }
    auto& current = ObjectAccess::values(object);
    auto& changed = ObjectAccess::changedKeys(object);
    for (std::size_t key = 0; key < values.size() && key < current.size(); ++key) {
        // Each field has one bit in a 64-bit mask, so keys must stay below 64. With a mask of
        // binary 101, fields 0 and 2 keep their unsaved values and field 1 takes the stored one.
        if (keepChanges && (changed & (std::uint64_t{1} << key)) != 0) {
            continue;
        }
        current[key] = std::move(values[key]);
    }
    if (!keepChanges) {
        changed = 0;
    }
    return true;
}

void ObjectContext::Impl::forget(const ObjectID& id)
{
    // The strong reference keeps the object alive until its context link is cut, even when the map
    // entry erased below was its last owner.
    std::shared_ptr<ManagedObject> object = registered(id);
    if (auto found = deleted.find(id); found != deleted.end()) {
        object = found->second;
        deleted.erase(found);
    }
    if (auto found = updated.find(id); found != updated.end()) {
        object = found->second;
        updated.erase(found);
    }
    registry.erase(id);
    if (object) {
        ObjectAccess::context(*object).reset();
    }
}

void ObjectContext::Impl::applyDeleteRules(std::vector<ObjectID> gone, bool asChanges, ObjectContext* self)
{
    // The set collects each id removed so far, while gone holds only the current wave. If B links
    // to A and C links to B, both by cascade, removing A finds B in the first wave and C in the
    // second; the third finds nothing and the loop ends. Since ids in the set are skipped, links
    // that form a circle end as well.
    std::unordered_set<ObjectID> goneSet(gone.begin(), gone.end());
    while (!gone.empty()) {
        // A quick filter: links to entities that lost nothing in this wave are passed over without
        // a lookup in the larger set.
        EntitySet goneEntities;
        for (const auto& id : gone) {
            goneEntities.insert(id.entity);
        }
        std::vector<ObjectID> next;
        for (auto& [id, weak] : registry) {
            auto object = weak.lock();
            if (!object || goneSet.contains(id)) {
                continue;
            }
            const auto& attributes = describe(id.entity).attributes;
            for (std::size_t key = 0; key < attributes.size(); ++key) {
                const auto& attribute = attributes[key];
                auto& value = ObjectAccess::values(*object)[key];
                if (attribute.kind != AttributeKind::link || !goneEntities.contains(attribute.target) ||
                    !std::holds_alternative<std::int64_t>(value) ||
                    !goneSet.contains(ObjectID{attribute.target, std::get<std::int64_t>(value)})) {
                    continue;
                }
                if (attribute.rule == detail::DeleteRule::cascade) {
                    goneSet.insert(id);
                    // Forgetting has to wait until the registry has been walked, because forget
                    // erases from it and would invalidate the iterator.
                    next.push_back(id);
                    break;
                }
                // Links without the cascade rule are emptied and the object stays. Only with
                // asChanges does this count as an edit of this context; otherwise the field's
                // changed bit is left as it was.
                value = FieldValue{};
                if (asChanges && self != nullptr) {
                    ObjectAccess::changedKeys(*object) |= std::uint64_t{1} << key;
                    objectDidChange(*object);
                }
            }
        }
        for (const auto& id : next) {
            forget(id);
        }
        gone = std::move(next);
    }
    // Unsaved inserts that link to a removed record go with it (cascade) or lose the link.
    std::vector<std::shared_ptr<ManagedObject>> dropped;
    // The waves above do not take anything out of inserted, so it gets its own pass. By now the
    // set also contains the ids added by cascade, so inserts that link to those are caught too.
    for (const auto& object : inserted) {
        const auto& attributes = describe(object->entity()).attributes;
        for (std::size_t key = 0; key < attributes.size(); ++key) {
            auto& value = ObjectAccess::values(*object)[key];
            if (attributes[key].kind == AttributeKind::link && std::holds_alternative<std::int64_t>(value) &&
                goneSet.contains(ObjectID{attributes[key].target, std::get<std::int64_t>(value)})) {
                if (attributes[key].rule == detail::DeleteRule::cascade) {
                    dropped.push_back(object);
                    break;
                }
                value = FieldValue{};
            }
        }
    }
    // Erasing inside the loop above would invalidate its iterators. The dropped list also keeps
    // each object alive until its context link is cut.
    for (const auto& object : dropped) {
        std::erase(inserted, object);
        registry.erase(object->objectID());
        ObjectAccess::context(*object).reset();
    }
}

void ObjectContext::Impl::merge(const StoreChanges& changes)
{
    // Deletions come before updates, so an id that is in both lists has left the registry before
    // the updates are handled.
    for (const auto& id : changes.deleted) {
        forget(id);
    }
    if (!changes.deleted.empty()) {
        applyDeleteRules(changes.deleted, false, nullptr);
    }
    const bool keepChanges = policy.load() == MergePolicy::mergeByPropertyObjectTrump;
    std::vector<ObjectID> vanished;
    for (const auto& id : changes.updated) {
        auto object = registered(id);
        // Objects that are not loaded need no merge, since a later fetch reads them from the
        // store. A pending deletion stays as it is.
        if (!object || deleted.contains(id)) {
            continue;
        }
        if (!reload(*object, keepChanges)) {
            // The record can have disappeared between the save that reported it and this read.
            vanished.push_back(id);
            continue;
        }
        if (!keepChanges) {
            // The reload has replaced the unsaved values and cleared the changed mask, so nothing
            // is left to save for this object.
            updated.erase(id);
        }
    }
    for (const auto& id : vanished) {
        forget(id);
    }
}

void ObjectContext::Impl::didReceive(ObjectContext& self, const StoreChanges& changes)
{
    // The context that made the changes already has them in memory, so it skips the merge. Its
    // live queries still run, as do those of a context with automatic merging turned off.
    if (changes.origin != &self && mergesAutomatically.load()) {
        merge(changes);
    }
    std::erase_if(liveQueries, [](const auto& weak) { return weak.expired(); });
    // Rerunning a query may cause another one to be registered, which could reallocate the list
    // during the walk, so the loop uses a copy.
    auto queries = liveQueries;
    for (const auto& weak : queries) {
        if (auto query = weak.lock(); query && query->watchedEntities().intersects(changes.entities)) {
            query->rerun(self);
        }
    }
}

std::expected<std::vector<ObjectID>, Error>
ObjectContext::Impl::batchDelete(ObjectContext& self, const detail::FetchSpec* spec, const std::vector<ObjectID>* ids)
{
    std::vector<ObjectID> removed;
    std::optional<detail::SqlQuery> where;
    if (spec != nullptr) {
        // The predicate is compiled before the write begins, so an invalid one returns its error
        // without touching the store.
        auto compiled = detail::compileWhere(spec->entity, spec->predicate.get());
        if (!compiled) {
            return std::unexpected(compiled.error());
        }
        where = std::move(*compiled);
    }
    auto written = coordinator->write([&](detail::SqliteConnection& connection) -> std::expected<void, Error> {
        if (spec != nullptr) {
            auto rows = detail::BulkDelete::run(connection, spec->entity, *where);
            if (!rows) {
                return std::unexpected(rows.error());
            }
            for (std::int64_t row : *rows) {
                removed.push_back(ObjectID{spec->entity, row});
            }
            return {};
        }
        auto transaction = detail::SqliteTransaction::begin(connection);
        if (!transaction) {
            return std::unexpected(transaction.error());
        }
        // All ids share one transaction, and an error returns before the commit. Temporary ids are
        // skipped because they have no row.
        for (const auto& id : *ids) {
            if (id.isTemporaryID()) {
                continue;
            }
            if (auto gone = deleteRow(connection, id); !gone) {
                return gone;
            }
            // Only ids whose row really existed are reported. For ids 4, 9 and 4 again, with no
            // row 9, the result is a single 4, as the second delete finds nothing.
            if (connection.changes() > 0) {
                removed.push_back(id);
            }
        }
        return transaction->commit();
    });
    if (!written) {
        return std::unexpected(written.error());
    }
    StoreChanges changes;
    changes.origin = &self;
    changes.deleted = removed;
    // Live queries compare their entities with this set, so it also covers entities that the
    // delete rules can reach. For an id list the set is thrown away and built again from the ids
    // that were really removed.
    changes.entities.insert(detail::deleteRuleClosure(spec != nullptr ? spec->entity : EntityKind::Activity));
    if (spec == nullptr) {
        changes.entities = EntitySet{};
        for (const auto& id : removed) {
            changes.entities.insert(detail::deleteRuleClosure(id.entity));
        }
    }
    // This context merges directly, since didReceive skips the merge for the origin of the
    // changes. The broadcast is left out when no row was removed.
    merge(changes);
    if (!removed.empty()) {
        coordinator->broadcast(changes);
    }
    return removed;
}

void ObjectContext::Impl::rollback()
{
    for (const auto& object : inserted) {
        registry.erase(object->objectID());
        ObjectAccess::context(*object).reset();
    }
    inserted.clear();
    // The maps are moved out before the loop, because forget erases from updated and deleted and
    // must not alter the map being walked. A moved-from map has an unspecified state, hence the
    // clear calls.
    auto changed = std::move(updated);
    updated.clear();
    auto removed = std::move(deleted);
    deleted.clear();
    for (auto& entries : {std::ref(changed), std::ref(removed)}) {
        for (const auto& [id, object] : entries.get()) {
            // reload leaves the mask alone when the store cannot be read, so it is cleared here
            // first.
            ObjectAccess::changedKeys(*object) = 0;
            if (!reload(*object, false)) {
                forget(id);
            }
        }
    }
}

void ObjectContext::Impl::refreshAll()
{
    const bool keepChanges = policy.load() == MergePolicy::mergeByPropertyObjectTrump;
    std::vector<ObjectID> vanished;
    for (auto& [id, weak] : registry) {
        auto object = weak.lock();
        // Unsaved inserts have no stored row; reload would report them as gone and they would be
        // forgotten. Pending deletions are left alone too.
        if (!object || id.isTemporaryID() || deleted.contains(id)) {
            continue;
        }
        const bool changed = updated.contains(id);
        // Stored values replace unsaved ones unless the policy favours the object and it really
        // has pending changes.
        if (!reload(*object, keepChanges && changed)) {
            vanished.push_back(id);
        }
    }
    for (const auto& id : vanished) {
        forget(id);
    }
    if (!keepChanges) {
        updated.clear();
    }
}

void ObjectContext::Impl::reset()
{
    // The links are cut before the maps are cleared, so a caller who still holds an object keeps
    // its values but can no longer reach this context through it. Unsaved work is dropped without
    // touching the store, and registered live queries stay.
    for (auto& [id, weak] : registry) {
        if (auto object = weak.lock()) {
            ObjectAccess::context(*object).reset();
        }
    }
    for (auto& [id, object] : deleted) {
        ObjectAccess::context(*object).reset();
    }
    registry.clear();
    inserted.clear();
    updated.clear();
    deleted.clear();
}

} // namespace VexloContainer
