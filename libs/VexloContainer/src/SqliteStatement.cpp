/*
 * Carries values between FieldValue and a prepared SQLite statement and runs it. A caller binds
 * the parameters, calls step until it returns false, and reads columns only while a row is ready.
 * Before binding again, the statement has to be reset. Failures are reported through the owning
 * connection, which must therefore outlive the statement.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include "SqliteConnection.h"

namespace VexloContainer::detail {

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::reset() noexcept
{
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise a parameter
    // left unbound in the next run would reuse the old one.
    sqlite3_clear_bindings(m_statement);
}

std::expected<void, Error> SqliteStatement::bind(int index, const FieldValue& value)
{
    int rc = SQLITE_OK;
    // The cases follow the order of FieldValue's alternatives: null, integer, double, text, bytes.
    // Reordering that variant means changing this switch too, or std::get throws.
    switch (value.index()) {
    case 0:
        rc = sqlite3_bind_null(m_statement, index);
        break;
    case 1:
        rc = sqlite3_bind_int64(m_statement, index, std::get<std::int64_t>(value));
        break;
    case 2:
        rc = sqlite3_bind_double(m_statement, index, std::get<double>(value));
        break;
    case 3: {
        const auto& text = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's value may be gone before
        // step runs.
        rc = sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    default: {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
        // A zero-length blob (not NULL) for empty data.
        rc = bytes.empty() ? sqlite3_bind_zeroblob(m_statement, index, 0)
                           : sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) {
        return std::unexpected(m_connection.lastError(rc));
    }
    return {};
}

std::expected<void, Error> SqliteStatement::bindInteger(int index, std::int64_t value)
{
    return bind(index, FieldValue{value});
}

std::expected<void, Error> SqliteStatement::bindNull(int index)
{
    // A default FieldValue holds its first alternative, which bind treats as NULL.
    return bind(index, FieldValue{});
}

std::expected<bool, Error> SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The error is captured before the reset, while the connection still describes the failed
    // step. The reset leaves the statement ready to be bound and run again.
    Error error = m_connection.lastError(rc);
    sqlite3_reset(m_statement);
    return std::unexpected(std::move(error));
}

std::expected<void, Error> SqliteStatement::run()
{
    for (;;) {
        auto row = step();
        if (!row) {
            return std::unexpected(row.error());
        }
        if (!*row) {
            return {};
        }
    }
}

int SqliteStatement::columnCount() const noexcept
{
    return sqlite3_column_count(m_statement);
}

FieldValue SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_column_int64(m_statement, index)};
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_TEXT: {
        // Fetching the text first may convert it to UTF-8, so the byte count is asked for
        // afterwards. Using that count keeps embedded zero bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, index));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_statement, index));
        // SQLite returns a null pointer for a zero-length blob; it becomes an empty vector,
        // distinct from the monostate of NULL.
        return data != nullptr ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
    }
    default:
        return std::monostate{};
    }
}

std::int64_t SqliteStatement::columnInteger(int index) const noexcept
{
    // NULL reads as 0 here; columnIsNull tells the two apart.
    return sqlite3_column_int64(m_statement, index);
}

bool SqliteStatement::columnIsNull(int index) const noexcept
{
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

} // namespace VexloContainer::detail
