#include "VexloContainer/ObjectContext.h"

#include <algorithm>
#include <unordered_set>

#include "BulkDelete.h"
#include "EntityDescription.h"
#include "ObjectAccess.h"
#include "ObjectContextImpl.h"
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

std::string quoted(std::string_view name) { return detail::quotedIdentifier(name); }

/// Deletes one stored row; the store's delete rules follow it.
std::expected<void, Error> deleteRow(detail::SqliteConnection& connection, const ObjectID& id)
{
    auto statement = connection.cached("DELETE FROM " + quoted(entityName(id.entity)) + " WHERE id = ?");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    if (auto bound = (*statement)->bindInteger(1, id.row); !bound) {
        return bound;
    }
    return (*statement)->run();
}

std::string insertSql(EntityKind entity)
{
    const auto& description = describe(entity);
    std::string columns;
    std::string marks;
    for (const auto& attribute : description.attributes) {
        columns += (columns.empty() ? "" : ", ") + quoted(attribute.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoted(description.name) + " (" + columns + ") VALUES (" + marks + ")";
}

std::string updateSql(EntityKind entity, std::uint64_t keys)
{
    const auto& description = describe(entity);
    std::string assignments;
    for (std::size_t key = 0; key < description.attributes.size(); ++key) {
        if ((keys & (std::uint64_t{1} << key)) != 0) {
            assignments += (assignments.empty() ? "" : ", ") + quoted(description.attributes[key].name) + " = ?";
        }
    }
    return "UPDATE " + quoted(description.name) + " SET " + assignments + " WHERE id = ?";
}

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

// Tie-break of equal sort keys: stored records by row, then unsaved inserts in creation order.
bool rowBefore(const ObjectID& lhs, const ObjectID& rhs)
{
    if (lhs.isTemporaryID() != rhs.isTemporaryID()) {
        return !lhs.isTemporaryID();
    }
    return lhs.isTemporaryID() ? lhs.row > rhs.row : lhs.row < rhs.row;
}

std::expected<std::vector<FieldValue>, Error> readRow(detail::SqliteConnection& connection, const ObjectID& id,
                                                      bool& found)
{
    auto statement = connection.cached(detail::selectByIdSql(id.entity));
    if (!statement) {
        return std::unexpected(statement.error());
    }
    if (auto bound = (*statement)->bindInteger(1, id.row); !bound) {
        return std::unexpected(bound.error());
    }
    auto row = (*statement)->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    found = *row;
    std::vector<FieldValue> values;
    if (found) {
        const int columns = (*statement)->columnCount();
        values.reserve(static_cast<std::size_t>(columns - 1));
        for (int column = 1; column < columns; ++column) {
            values.push_back((*statement)->column(column));
        }
    }
    (*statement)->reset();
    return values;
}

} // namespace

// --- Impl -------------------------------------------------------------------------------------

ObjectContext::Impl::Impl(std::shared_ptr<detail::StoreCoordinator> coordinatorIn, ConcurrencyType typeIn,
                          std::string nameIn)
    : coordinator(std::move(coordinatorIn)), type(typeIn), name(std::move(nameIn))
{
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
    std::vector<std::shared_ptr<ManagedObject>> work{object};
    while (!work.empty()) {
        auto current = std::move(work.back());
        work.pop_back();
        const ObjectID id = current->objectID();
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
                    ObjectAccess::values(*other)[key] = FieldValue{};
                    ObjectAccess::changedKeys(*other) |= std::uint64_t{1} << key;
                    objectDidChange(*other);
                }
            }
        }
    }
}

bool ObjectContext::Impl::hasChanges() const { return !inserted.empty() || !updated.empty() || !deleted.empty(); }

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
    auto object = ObjectAccess::make(id.entity);
    ObjectAccess::objectID(*object) = id;
    ObjectAccess::context(*object) = self.shared_from_this();
    ObjectAccess::values(*object) = std::move(values);
    registry[id] = object;
    return object;
}

void ObjectContext::Impl::purgeRegistry()
{
    if (registry.size() < purgeThreshold) {
        return;
    }
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    purgeThreshold = std::max<std::size_t>(1024, registry.size() * 2);
}

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error>
ObjectContext::Impl::fetch(ObjectContext& self, const detail::FetchSpec& spec)
{
    const bool pending = spec.includesPendingChanges && hasPendingChanges(spec.entity);
    auto query = detail::compileSelect(spec, !pending);
    if (!query) {
        return std::unexpected(query.error());
    }
    std::vector<std::pair<std::int64_t, std::vector<FieldValue>>> rows;
    auto read = coordinator->read([&](detail::SqliteConnection& connection) -> std::expected<void, Error> {
        auto statement = connection.cached(query->sql);
        if (!statement) {
            return std::unexpected(statement.error());
        }
        for (std::size_t index = 0; index < query->parameters.size(); ++index) {
            if (auto bound = (*statement)->bind(static_cast<int>(index + 1), query->parameters[index]); !bound) {
                return bound;
            }
        }
        const int columns = (*statement)->columnCount();
        for (;;) {
            auto row = (*statement)->step();
            if (!row) {
                return std::unexpected(row.error());
            }
            if (!*row) {
                break;
            }
            std::vector<FieldValue> values;
            values.reserve(static_cast<std::size_t>(columns - 1));
            for (int column = 1; column < columns; ++column) {
                values.push_back((*statement)->column(column));
            }
            rows.emplace_back((*statement)->columnInteger(0), std::move(values));
        }
        (*statement)->reset();
        return {};
    });
    if (!read) {
        return std::unexpected(read.error());
    }

    std::vector<std::shared_ptr<ManagedObject>> result;
    result.reserve(rows.size());
    for (auto& [row, values] : rows) {
        const ObjectID id{spec.entity, row};
        if (pending && (deleted.contains(id) || updated.contains(id))) {
            continue; // deleted ones are hidden; changed ones are matched on their own values below
        }
        result.push_back(materialize(self, id, std::move(values)));
    }
    if (pending) {
        const detail::RelatedValueReader related = [this, &self](EntityKind entity, std::int64_t row, int key) {
            auto object = existingObject(self, ObjectID{entity, row});
            if (!object || !*object) {
                return FieldValue{};
            }
            return (*object)->value(key);
        };
        const auto consider = [&](const std::shared_ptr<ManagedObject>& object) {
            if (object->entity() == spec.entity &&
                detail::evaluatePredicate(spec.predicate.get(), ObjectAccess::values(*object), related)) {
                result.push_back(object);
            }
        };
        for (const auto& object : inserted) {
            consider(object);
        }
        for (const auto& [id, object] : updated) {
            consider(object);
        }
        std::ranges::stable_sort(result, [&spec](const auto& lhs, const auto& rhs) {
            for (const auto& [key, ascending] : spec.sort) {
                const int order = detail::compareValues(lhs->value(key), rhs->value(key));
                if (order != 0) {
                    return ascending ? order < 0 : order > 0;
                }
            }
            return rowBefore(lhs->objectID(), rhs->objectID());
        });
        if (spec.fetchLimit > 0 && result.size() > spec.fetchLimit) {
            result.resize(spec.fetchLimit);
        }
    }
    purgeRegistry();
    return result;
}

std::expected<std::shared_ptr<ManagedObject>, Error> ObjectContext::Impl::existingObject(ObjectContext& self,
                                                                                         const ObjectID& id)
{
    if (auto object = registered(id)) {
        return object;
    }
    if (id.isTemporaryID()) {
        return std::shared_ptr<ManagedObject>{};
    }
    bool found = false;
    std::vector<FieldValue> values;
    auto read = coordinator->read([&](detail::SqliteConnection& connection) -> std::expected<void, Error> {
        auto row = readRow(connection, id, found);
        if (!row) {
            return std::unexpected(row.error());
        }
        values = std::move(*row);
        return {};
    });
    if (!read) {
        return std::unexpected(read.error());
    }
    if (!found) {
        return std::shared_ptr<ManagedObject>{};
    }
    return materialize(self, id, std::move(values));
}

std::expected<void, Error> ObjectContext::Impl::save(ObjectContext& self)
{
    if (!hasChanges()) {
        return {};
    }
    std::vector<std::shared_ptr<ManagedObject>> inserts = inserted;
    std::ranges::stable_sort(inserts, [](const auto& lhs, const auto& rhs) {
        const auto& order = detail::insertionOrder();
        return std::ranges::find(order, lhs->entity()) < std::ranges::find(order, rhs->entity());
    });
    std::unordered_map<ObjectID, std::int64_t> assigned; // temporary -> permanent row

    // Links to unsaved objects are written with the rows this save gives them.
    const auto bindValues = [&assigned](detail::SqliteStatement& statement, ManagedObject& object, std::uint64_t keys,
                                        int& parameter) -> std::expected<void, Error> {
        const auto& attributes = describe(object.entity()).attributes;
        for (std::size_t key = 0; key < attributes.size(); ++key) {
            if ((keys & (std::uint64_t{1} << key)) == 0) {
                continue;
            }
            FieldValue value = ObjectAccess::values(object)[key];
            if (attributes[key].kind == AttributeKind::link && std::holds_alternative<std::int64_t>(value) &&
                std::get<std::int64_t>(value) < 0) {
                const auto found = assigned.find(ObjectID{attributes[key].target, std::get<std::int64_t>(value)});
                if (found == assigned.end()) {
                    return std::unexpected(Error::make(Error::Code::invalidRequest,
                                                       std::string(attributes[key].name) +
                                                           " links to an object that is not in this save"));
                }
                value = found->second;
            }
            if (auto bound = statement.bind(parameter++, value); !bound) {
                return bound;
            }
        }
        return {};
    };

    auto written = coordinator->write([&](detail::SqliteConnection& connection) -> std::expected<void, Error> {
        auto transaction = detail::SqliteTransaction::begin(connection);
        if (!transaction) {
            return std::unexpected(transaction.error());
        }
        for (const auto& object : inserts) {
            auto statement = connection.cached(insertSql(object->entity()));
            if (!statement) {
                return std::unexpected(statement.error());
            }
            int parameter = 1;
            if (auto bound = bindValues(**statement, *object, ~std::uint64_t{0}, parameter); !bound) {
                return bound;
            }
            if (auto ran = (*statement)->run(); !ran) {
                return ran;
            }
            assigned.emplace(object->objectID(), connection.lastInsertRowId());
        }
        for (const auto& [id, object] : updated) {
            const std::uint64_t keys = ObjectAccess::changedKeys(*object);
            if (keys == 0) {
                continue;
            }
            auto statement = connection.cached(updateSql(id.entity, keys));
            if (!statement) {
                return std::unexpected(statement.error());
            }
            int parameter = 1;
            if (auto bound = bindValues(**statement, *object, keys, parameter); !bound) {
                return bound;
            }
            if (auto bound = (*statement)->bindInteger(parameter, id.row); !bound) {
                return bound;
            }
            if (auto ran = (*statement)->run(); !ran) {
                return ran;
            }
        }
        for (const auto& [id, object] : deleted) {
            if (auto removed = deleteRow(connection, id); !removed) {
                return removed;
            }
        }
        return transaction->commit();
    });
    if (!written) {
        return written; // nothing was written; the context keeps its changes as they were
    }

    StoreChanges changes;
    changes.origin = &self;
    for (const auto& object : inserts) {
        auto& id = ObjectAccess::objectID(*object);
        registry.erase(id);
        id.row = assigned.at(id);
        registry[id] = object;
        ObjectAccess::changedKeys(*object) = 0;
        changes.inserted.push_back(id);
        changes.entities.insert(id.entity);
    }
    // Objects of this context that link to the new records now hold their permanent rows.
    for (auto& [id, weak] : registry) {
        auto object = weak.lock();
        if (!object) {
            continue;
        }
        const auto& attributes = describe(id.entity).attributes;
        for (std::size_t key = 0; key < attributes.size(); ++key) {
            auto& value = ObjectAccess::values(*object)[key];
            if (attributes[key].kind == AttributeKind::link && std::holds_alternative<std::int64_t>(value) &&
                std::get<std::int64_t>(value) < 0) {
                if (auto found = assigned.find(ObjectID{attributes[key].target, std::get<std::int64_t>(value)});
                    found != assigned.end()) {
                    value = found->second;
                }
            }
        }
    }
    for (const auto& [id, object] : updated) {
        ObjectAccess::changedKeys(*object) = 0;
        changes.updated.push_back(id);
        changes.entities.insert(id.entity);
    }
    for (const auto& [id, object] : deleted) {
        registry.erase(id);
        ObjectAccess::context(*object).reset();
        changes.deleted.push_back(id);
        changes.entities.insert(detail::deleteRuleClosure(id.entity));
    }
    inserted.clear();
    updated.clear();
    deleted.clear();
    coordinator->broadcast(changes);
    return {};
}

bool ObjectContext::Impl::reload(ManagedObject& object, bool keepChanges)
{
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
    std::unordered_set<ObjectID> goneSet(gone.begin(), gone.end());
    while (!gone.empty()) {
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
                    next.push_back(id);
                    break;
                }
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
    for (const auto& object : dropped) {
        std::erase(inserted, object);
        registry.erase(object->objectID());
        ObjectAccess::context(*object).reset();
    }
}

void ObjectContext::Impl::merge(const StoreChanges& changes)
{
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
        if (!object || deleted.contains(id)) {
            continue;
        }
        if (!reload(*object, keepChanges)) {
            vanished.push_back(id);
            continue;
        }
        if (!keepChanges) {
            updated.erase(id);
        }
    }
    for (const auto& id : vanished) {
        forget(id);
    }
}

void ObjectContext::Impl::didReceive(ObjectContext& self, const StoreChanges& changes)
{
    if (changes.origin != &self && mergesAutomatically.load()) {
        merge(changes);
    }
    std::erase_if(liveQueries, [](const auto& weak) { return weak.expired(); });
    auto queries = liveQueries;
    for (const auto& weak : queries) {
        if (auto query = weak.lock(); query && query->watchedEntities().intersects(changes.entities)) {
            query->rerun(self);
        }
    }
}

std::expected<std::vector<ObjectID>, Error> ObjectContext::Impl::batchDelete(ObjectContext& self,
                                                                             const detail::FetchSpec* spec,
                                                                             const std::vector<ObjectID>* ids)
{
    std::vector<ObjectID> removed;
    std::optional<detail::SqlQuery> where;
    if (spec != nullptr) {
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
        for (const auto& id : *ids) {
            if (id.isTemporaryID()) {
                continue;
            }
            if (auto gone = deleteRow(connection, id); !gone) {
                return gone;
            }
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
    changes.entities.insert(detail::deleteRuleClosure(spec != nullptr ? spec->entity : EntityKind::Activity));
    if (spec == nullptr) {
        changes.entities = EntitySet{};
        for (const auto& id : removed) {
            changes.entities.insert(detail::deleteRuleClosure(id.entity));
        }
    }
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
    auto changed = std::move(updated);
    updated.clear();
    auto removed = std::move(deleted);
    deleted.clear();
    for (auto& entries : {std::ref(changed), std::ref(removed)}) {
        for (const auto& [id, object] : entries.get()) {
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
        if (!object || id.isTemporaryID() || deleted.contains(id)) {
            continue;
        }
        const bool changed = updated.contains(id);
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

// --- ObjectContext ----------------------------------------------------------------------------

ObjectContext::ObjectContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ObjectContext::~ObjectContext()
{
    // Objects outlive their context only as detached values.
    for (auto& [id, weak] : m_impl->registry) {
        if (auto object = weak.lock()) {
            ObjectAccess::context(*object).reset();
        }
    }
}

ObjectContext::ConcurrencyType ObjectContext::concurrencyType() const noexcept { return m_impl->type; }
Dispatch::DispatchQueue& ObjectContext::queue() const noexcept { return *m_impl->queue; }
void ObjectContext::perform(Dispatch::Action block) { m_impl->queue->async(std::move(block)); }

std::string ObjectContext::name() const
{
    std::lock_guard lock(m_impl->nameMutex);
    return m_impl->name;
}

void ObjectContext::setName(std::string name)
{
    std::lock_guard lock(m_impl->nameMutex);
    m_impl->name = std::move(name);
}

MergePolicy ObjectContext::mergePolicy() const noexcept { return m_impl->policy.load(); }
void ObjectContext::setMergePolicy(MergePolicy policy) noexcept { m_impl->policy.store(policy); }
bool ObjectContext::automaticallyMergesChangesFromParent() const noexcept { return m_impl->mergesAutomatically.load(); }
void ObjectContext::setAutomaticallyMergesChangesFromParent(bool merges) noexcept
{
    m_impl->mergesAutomatically.store(merges);
}

void ObjectContext::insert(const std::shared_ptr<ManagedObject>& object) { m_impl->insert(*this, object); }
void ObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) { m_impl->deleteObject(*this, object); }
bool ObjectContext::hasChanges() const { return m_impl->hasChanges(); }

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::insertedObjects() const { return m_impl->inserted; }

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::updatedObjects() const
{
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (const auto& [id, object] : m_impl->updated) {
        result.push_back(object);
    }
    return result;
}

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::deletedObjects() const
{
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (const auto& [id, object] : m_impl->deleted) {
        result.push_back(object);
    }
    return result;
}

std::expected<void, Error> ObjectContext::save() { return m_impl->save(*this); }
void ObjectContext::rollback() { m_impl->rollback(); }
void ObjectContext::refreshAllObjects() { m_impl->refreshAll(); }
void ObjectContext::reset() { m_impl->reset(); }

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error> ObjectContext::fetchObjects(const detail::FetchSpec& spec)
{
    return m_impl->fetch(*this, spec);
}

std::expected<std::shared_ptr<ManagedObject>, Error> ObjectContext::existingObject(const ObjectID& objectID)
{
    return m_impl->existingObject(*this, objectID);
}

std::expected<std::vector<ObjectID>, Error> ObjectContext::executeBatchDelete(const std::vector<ObjectID>& objectIDs)
{
    return m_impl->batchDelete(*this, nullptr, &objectIDs);
}

std::expected<std::vector<ObjectID>, Error> ObjectContext::batchDelete(const detail::FetchSpec& spec)
{
    return m_impl->batchDelete(*this, &spec, nullptr);
}

void ObjectContext::mergeChanges(const StoreChanges& changes) { m_impl->merge(changes); }

void ObjectContext::mergeChangesFromRemoteContextSave(const StoreChanges& changes,
                                                      const std::vector<std::shared_ptr<ObjectContext>>& contexts)
{
    for (const auto& context : contexts) {
        if (context) {
            context->performAndWait([&context, &changes] { context->mergeChanges(changes); });
        }
    }
}

void ObjectContext::registerLiveQuery(const std::shared_ptr<detail::LiveQuery>& query)
{
    m_impl->liveQueries.push_back(query);
}

Reactive::AnyPublisher<Reactive::Void, Error>
ObjectContext::performBackgroundTask(const std::function<std::expected<void, Error>(ObjectContext&)>& block)
{
    auto outcome = performAndWait([this, &block] { return block(*this); });
    if (!outcome) {
        return Reactive::Fail<Reactive::Void, Error>(outcome.error());
    }
    return Reactive::Just(Reactive::Void{}).setFailureType<Error>();
}

namespace detail {

EntitySet watchedEntities(const FetchSpec& spec)
{
    EntitySet result;
    result.insert(spec.entity);
    std::vector<const PredicateNode*> nodes;
    if (spec.predicate) {
        nodes.push_back(spec.predicate.get());
    }
    while (!nodes.empty()) {
        const auto* node = nodes.back();
        nodes.pop_back();
        if (node->kind == PredicateNode::Kind::related) {
            result.insert(node->relatedEntity);
        }
        for (const auto& child : node->children) {
            nodes.push_back(child.get());
        }
    }
    return result;
}

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error> runLiveFetch(ObjectContext& context,
                                                                               const FetchSpec& spec)
{
    return context.fetchObjects(spec);
}

} // namespace detail

} // namespace VexloContainer
