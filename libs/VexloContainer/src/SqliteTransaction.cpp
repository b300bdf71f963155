/*
 * Ties a write transaction to an object's lifetime: begin starts it, commit ends it, and
 * destruction rolls back whatever is still open, with a non-null m_connection marking the one
 * object responsible.
 */
#include "SqliteTransaction.h"

#include <utility>

#include "SqliteConnection.h"

namespace VexloContainer::detail {

std::expected<SqliteTransaction, Error> SqliteTransaction::begin(SqliteConnection& connection)
{
    // IMMEDIATE takes the write lock now, so contention with another writer shows up here and not
    // midway through the work.
    if (auto begun = connection.execute("BEGIN IMMEDIATE"); !begun) {
        return std::unexpected(begun.error());
    }
    return SqliteTransaction(connection);
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
{}

SqliteTransaction::~SqliteTransaction()
{
    if (m_connection != nullptr) {
        (void)m_connection->execute("ROLLBACK");
    }
}

std::expected<void, Error> SqliteTransaction::commit()
{
    if (m_connection == nullptr) {
        return std::unexpected(Error::make(Error::Code::failed, "transaction already ended"));
    }
    if (auto committed = m_connection->execute("COMMIT"); !committed) {
        return std::unexpected(committed.error()); // the destructor rolls back
    }
    m_connection = nullptr;
    return {};
}

} // namespace VexloContainer::detail
