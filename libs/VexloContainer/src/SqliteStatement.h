#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "VexloContainer/Error.h"
#include "VexloContainer/FieldValue.h"

struct sqlite3_stmt;

namespace VexloContainer::detail {

class SqliteConnection;

/// One prepared statement (RAII: finalized on destruction). Parameters are 1-based, columns
/// 0-based, as in SQLite. Thread contract: as its connection.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, sqlite3_stmt* statement) noexcept
        : m_connection(connection), m_statement(statement)
    {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Clears bindings and rewinds, ready for another run.
    void reset() noexcept;

    std::expected<void, Error> bind(int index, const FieldValue& value);
    std::expected<void, Error> bindInteger(int index, std::int64_t value);
    std::expected<void, Error> bindNull(int index);

    /// Advances: true when a row is ready, false when done.
    std::expected<bool, Error> step();
    /// Runs to completion (for statements that return no rows).
    std::expected<void, Error> run();

    [[nodiscard]] int columnCount() const noexcept;
    [[nodiscard]] FieldValue column(int index) const;
    [[nodiscard]] std::int64_t columnInteger(int index) const noexcept;
    [[nodiscard]] bool columnIsNull(int index) const noexcept;

private:
    SqliteConnection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace VexloContainer::detail
