/*
 * Writes a context's pending inserts, updates and deletes in one transaction, then brings the
 * objects in memory into line with the result. The statements are built from the entity
 * descriptions and their values bound in the same key order, while assigned records the permanent
 * row of each new object. The lists, the registry and the objects stay untouched until the commit
 * has succeeded. After that, new objects are filed under their permanent rows, links follow them,
 * the lists are emptied and the coordinator broadcasts what changed.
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

namespace {

std::string quoted(std::string_view name)
{
    return detail::quotedIdentifier(name);
}

// The id column is left out so that SQLite picks the row, which save reads back with
// lastInsertRowId.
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

// Bit n of keys stands for attribute n, and the assignments come out in ascending key order, which
// bindValues has to match. With keys 5, attributes 0 and 2 take parameters 1 and 2, and the row id
// is parameter 3. keys must not be 0, as an empty SET list is not valid SQL.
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

} // namespace

// Saving: every pending change in one transaction, then the news to other contexts.

std::expected<void, Error> ObjectContext::Impl::save(ObjectContext& self)
{
    if (!hasChanges()) {
        return {};
    }
    // Sorting a copy leaves inserted as it was should the write fail. Links resolve through rows
    // assigned earlier in the same run, so a link's target has to be inserted first; the sort is
    // stable, so objects of one entity keep the order in which they were added.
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
                // Temporary rows are negative: a link of -3 is looked up under its target entity
                // and written as 17 if that insert was given row 17. The object's own value
                // changes later, after the commit.
                const auto found = assigned.find(ObjectID{attributes[key].target, std::get<std::int64_t>(value)});
                if (found == assigned.end()) {
                    return std::unexpected(
                        Error::make(Error::Code::invalidRequest, std::string(attributes[key].name) +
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
            // The key is the temporary id, which the object still carries at this point.
            assigned.emplace(object->objectID(), connection.lastInsertRowId());
        }
        // Updates run after the inserts so that links to new records have rows to point at, and
        // before the deletes so that a record moved away from a deleted parent is no longer
        // reached by its cascade.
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
        // id refers to the object's own id, so the old entry has to go, and the new row be looked
        // up in assigned, while it still holds the temporary row.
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
        // Without a context the object can be inserted anew; insert then gives it a fresh
        // temporary row.
        ObjectAccess::context(*object).reset();
        changes.deleted.push_back(id);
        // Cascades and cleared links in the store can touch rows this context does not hold, so
        // more than the deleted entity itself may need reporting.
        changes.entities.insert(detail::deleteRuleClosure(id.entity));
    }
    // The lists are emptied before the broadcast, so whoever reacts to it finds this context
    // without the saved changes pending.
    inserted.clear();
    updated.clear();
    deleted.clear();
    coordinator->broadcast(changes);
    return {};
}

} // namespace VexloContainer
