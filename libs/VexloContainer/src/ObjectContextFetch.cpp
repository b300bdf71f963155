/*
 * Answers fetches by combining stored rows with the unsaved state of the context. Rows are first
 * copied out of SQLite inside a coordinator read and turned into objects afterwards. If the entity
 * has pending changes, the predicate, the sort order and the limit are applied again in memory,
 * since an unsaved edit can move an object into or out of the result. Looking up a single object
 * prefers the registered one and reads the store only when there is none.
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

// Tie-break of equal sort keys: stored records by row, then unsaved inserts in creation order.
bool rowBefore(const ObjectID& lhs, const ObjectID& rhs)
{
    // Temporary rows are negative and count downwards, so the larger one is older: rows -2, 7, -1
    // and 3 are ordered 3, 7, -1, -2.
    if (lhs.isTemporaryID() != rhs.isTemporaryID()) {
        return !lhs.isTemporaryID();
    }
    return lhs.isTemporaryID() ? lhs.row > rhs.row : lhs.row < rhs.row;
}

} // namespace

// Fetching: stored rows and unsaved changes, as registered objects.

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error>
ObjectContext::Impl::fetch(ObjectContext& self, const detail::FetchSpec& spec)
{
    // This flag selects between two paths: without pending changes the rows are returned just as
    // the query delivers them, with them the result is rebuilt below.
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
            // SQLite numbers its parameters from 1, the vector from 0.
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
            // Column 0 is the row number and becomes part of the object's identity; the field
            // values start at column 1, so their index in the vector is the column minus one.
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
        // The stored row may match although the unsaved object no longer does. If a field was 5 in
        // the store and is now 6, a predicate asking for 5 still returns the row, so the row is
        // skipped and the object is tested in its place.
        if (pending && (deleted.contains(id) || updated.contains(id))) {
            continue; // deleted ones are hidden; changed ones are matched on their own values below
        }
        result.push_back(materialize(self, id, std::move(values)));
    }
    if (pending) {
        // Predicates that follow a link get the related object's value as this context sees it,
        // unsaved edits included. A missing record or a failed read gives an empty value instead
        // of failing the fetch.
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
        // All changed objects are tested, not just those the query returned, because an edit can
        // make an object match for the first time.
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
        // The cut must come after the sort, or an unsaved object that sorts early could be lost.
        // With a limit of 2, two stored rows and one insert that sorts first, the insert and the
        // first row remain. A limit of 0 means no limit.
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
    // The registered object comes first because it may carry unsaved edits that the stored row
    // lacks.
    if (auto object = registered(id)) {
        return object;
    }
    // A temporary id has no row in the store, so there is nothing to read. A null object means not
    // found, while an error means the read itself failed.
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

} // namespace VexloContainer
