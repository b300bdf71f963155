#pragma once

#include <expected>

#include "VexloContainer/Error.h"

namespace VexloContainer::detail {

class SqliteConnection;

/// A write transaction (BEGIN IMMEDIATE) that rolls back on destruction unless committed.
/// Thread contract: as its connection.
class SqliteTransaction {
public:
    static std::expected<SqliteTransaction, Error> begin(SqliteConnection& connection);
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    std::expected<void, Error> commit();

private:
    explicit SqliteTransaction(SqliteConnection& connection) noexcept : m_connection(&connection) {}
    SqliteConnection* m_connection = nullptr;
};

} // namespace VexloContainer::detail
