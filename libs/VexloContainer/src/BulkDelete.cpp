#include "BulkDelete.h"

#include <string>
#include <utility>

#include "EntityDescription.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace VexloContainer::detail {

namespace {

/// Foreign key enforcement off until restored (or destroyed). PRAGMA foreign_keys has no effect
/// inside a transaction, so it is switched outside the delete's own.
class ForeignKeysOff {
public:
    static std::expected<ForeignKeysOff, Error> begin(SqliteConnection& connection)
    {
        if (auto off = connection.execute("PRAGMA foreign_keys = OFF"); !off) {
            return std::unexpected(off.error());
        }
        return ForeignKeysOff(connection);
    }
    // Takes the connection away from the source, so that destroying a moved-from guard does not
    // switch enforcement on while the new one is still in use.
    ForeignKeysOff(ForeignKeysOff&& other) noexcept : m_connection(std::exchange(other.m_connection, nullptr)) {}
    ForeignKeysOff& operator=(ForeignKeysOff&&) = delete;
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;
    // Covers the early returns; a destructor cannot report the result, so the normal path calls
    // restore() itself.
    ~ForeignKeysOff() { (void)restore(); }

    std::expected<void, Error> restore()
    {
        if (m_connection == nullptr) {
            return {};
        }
        auto on = m_connection->execute("PRAGMA foreign_keys = ON");
        // Cleared even when the statement failed, so that the destructor does not run it a second
        // time.
        m_connection = nullptr;
        return on;
    }

private:
    explicit ForeignKeysOff(SqliteConnection& connection) noexcept : m_connection(&connection) {}
    SqliteConnection* m_connection = nullptr;
};

std::expected<void, Error> runWith(SqliteConnection& connection, const std::string& sql,
                                   const std::vector<FieldValue>& parameters)
{
    auto statement = connection.prepare(sql);
    if (!statement) {
        return std::unexpected(statement.error());
    }
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        // SQLite numbers parameters from 1, so parameters[0] binds to 1.
        if (auto bound = (*statement)->bind(static_cast<int>(index + 1), parameters[index]); !bound) {
            return bound;
        }
    }
    return (*statement)->run();
}

// Applies the rules of every link to `target` for the records `targetIds` selects (SQL giving
// their ids, with `parameters` once), deepest cascades first so each subquery still finds its
// records. The statements change only tables below `target` in the link graph, and a WHERE
// clause reads only its own table and the ones it links to (above it), so the selection stays
// the same throughout. That needs a graph without cycles; `depth` catches one added by mistake.
std::expected<void, Error> applyDeleteRules(SqliteConnection& connection, EntityKind target,
                                            const std::string& targetIds, const std::vector<FieldValue>& parameters,
                                            int depth = 0)
{
    if (depth > static_cast<int>(entityKindCount)) {
        return std::unexpected(Error::make(Error::Code::failed, "the delete rules form a cycle"));
    }
    for (EntityKind kind : allEntityKinds) {
        const auto& description = describe(kind);
        const std::string table = quotedIdentifier(description.name);
        for (const auto& attribute : description.attributes) {
            // A link to some other entity is not affected by this delete.
            if (attribute.kind != AttributeKind::link || attribute.target != target) {
                continue;
            }
            // Wraps the caller's selection exactly once, which is why the same parameter list fits
            // at every depth. Removing activities gives "activity" IN (SELECT id FROM "Activity"
            // WHERE ...) for the samples.
            const std::string linked = quotedIdentifier(attribute.name) + " IN (" + targetIds + ")";
            if (attribute.rule == DeleteRule::nullify) {
                if (auto cleared = runWith(connection,
                                           "UPDATE " + table + " SET " + quotedIdentifier(attribute.name) +
                                               " = NULL WHERE " + linked,
                                           parameters);
                    !cleared) {
                    return cleared;
                }
                // The records stay and only lose the link, so whatever links to them needs no
                // change and the walk stops here.
                continue;
            }
            // Records that link to the ones about to go must be handled first: once those rows are
            // deleted, this subquery would select nothing.
            if (auto nested = applyDeleteRules(connection, kind, "SELECT id FROM " + table + " WHERE " + linked,
                                               parameters, depth + 1);
                !nested) {
                return nested;
            }
            if (auto removed = runWith(connection, "DELETE FROM " + table + " WHERE " + linked, parameters); !removed) {
                return removed;
            }
        }
    }
    return {};
}

} // namespace

std::expected<std::vector<std::int64_t>, Error> BulkDelete::run(SqliteConnection& connection, EntityKind entity,
                                                                const SqlQuery& where)
{
    auto keysOff = ForeignKeysOff::begin(connection);
    if (!keysOff) {
        return std::unexpected(keysOff.error());
    }
    std::vector<std::int64_t> removed;
    {
        auto transaction = SqliteTransaction::begin(connection);
        if (!transaction) {
            return std::unexpected(transaction.error());
        }
        const std::string table = quotedIdentifier(entityName(entity));
        const std::string selectIds = "SELECT id FROM " + table + " WHERE " + where.sql;
        auto select = connection.prepare(selectIds);
        if (!select) {
            return std::unexpected(select.error());
        }
        for (std::size_t index = 0; index < where.parameters.size(); ++index) {
            if (auto bound = (*select)->bind(static_cast<int>(index + 1), where.parameters[index]); !bound) {
                return std::unexpected(bound.error());
            }
        }
        // The ids have to be read now, as they can no longer be selected once the rows are
        // deleted.
        for (;;) {
            auto row = (*select)->step();
            if (!row) {
                return std::unexpected(row.error());
            }
            if (!*row) {
                break;
            }
            removed.push_back((*select)->columnInteger(0));
        }
        (*select)->reset();
        // With nothing selected there is no link to follow, so the linked tables are not scanned
        // and the empty transaction is simply committed.
        if (!removed.empty()) {
            if (auto rules = applyDeleteRules(connection, entity, selectIds, where.parameters); !rules) {
                return std::unexpected(rules.error());
            }
            // Last, because each rule's subquery finds its records through these rows.
            if (auto gone = runWith(connection, "DELETE FROM " + table + " WHERE " + where.sql, where.parameters);
                !gone) {
                return std::unexpected(gone.error());
            }
        }
        if (auto committed = transaction->commit(); !committed) {
            return std::unexpected(committed.error());
        }
    }
    if (auto restored = keysOff->restore(); !restored) {
        return std::unexpected(restored.error());
    }
    return removed;
}

} // namespace VexloContainer::detail
