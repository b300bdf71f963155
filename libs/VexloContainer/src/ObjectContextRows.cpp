/*
 * Reads and deletes single stored rows by id through the connection's cached statements, passing
 * failures back to the caller.
 */
#include "ObjectContextRows.h"

#include "EntityDescription.h"
#include "SqlQuery.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

namespace VexloContainer::detail {

std::expected<void, Error> deleteRow(SqliteConnection& connection, const ObjectID& id)
{
    // The table name is part of the text because SQL cannot bind identifiers. A row already
    // removed by a cascade matches nothing, which is no error.
    auto statement = connection.cached("DELETE FROM " + quotedIdentifier(entityName(id.entity)) + " WHERE id = ?");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    if (auto bound = (*statement)->bindInteger(1, id.row); !bound) {
        return bound;
    }
    return (*statement)->run();
}

std::expected<std::vector<FieldValue>, Error> readRow(SqliteConnection& connection, const ObjectID& id, bool& found)
{
    auto statement = connection.cached(selectByIdSql(id.entity));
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
        // Column 0 is the id, so column n becomes value n - 1: five attributes give six columns
        // and values 0 to 4, the same numbering as the attribute keys.
        for (int column = 1; column < columns; ++column) {
            values.push_back((*statement)->column(column));
        }
    }
    (*statement)->reset();
    return values;
}

} // namespace VexloContainer::detail
