/*
 * Opens SQLite databases, runs SQL on them and turns SQLite's failures into store errors. Both
 * ways of opening end in openWith, which sets up the handle before a SqliteConnection takes
 * ownership of it. SQL then runs directly through execute, or through statements that prepare
 * builds and cached keeps by their text. Failures pass through sqliteError, so callers see a store
 * error code beside the SQLite one.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

#include "Foundation/PrivateFile.h"
#include "SqliteStatement.h"

namespace VexloContainer::detail {

namespace {
// Long enough for the other process (or our own writer) to finish a save; short enough not to
// hang the caller when a file is held for good.
constexpr int busyTimeoutMilliseconds = 5000;
} // namespace

Error sqliteError(int resultCode, std::string message)
{
    using Code = Error::Code;
    Code code = Code::failed;
    // The low byte of an extended result code is its primary code. SQLITE_IOERR_READ, for example,
    // is 266, and 266 & 0xff is 10, SQLITE_IOERR, which maps to io. The full code is still handed
    // on in the error.
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        code = Code::corrupt;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        code = Code::busy;
        break;
    case SQLITE_CONSTRAINT:
        code = Code::constraint;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        code = Code::readOnly;
        break;
    case SQLITE_FULL:
        code = Code::full;
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        code = Code::io;
        break;
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
        code = Code::invalidRequest;
        break;
    default:
        break;
    }
    return Error::make(code, std::move(message), resultCode);
}

std::expected<std::unique_ptr<SqliteConnection>, Error> SqliteConnection::openWith(const std::string& name, int flags)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX drops SQLite's own lock on the connection, so two threads must not use
    // it at once.
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message has to be copied
        // before the close frees it; without a handle, only the generic text for the code is
        // available.
        Error error = sqliteError(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return std::unexpected(std::move(error));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

std::expected<std::unique_ptr<SqliteConnection>, Error> SqliteConnection::open(const std::filesystem::path& file)
{
    // The rider's rides live here. SQLite gives its -wal and -shm files the mode of the database
    // file, so a 0600 file keeps all three private; ones an earlier run left wider are narrowed.
    if (auto made = Foundation::PrivateFile::makeFile(file); !made) {
        return std::unexpected(Error::make(Error::Code::io, made.error().message));
    }
    // A missing companion file is normal, for instance on first open; only a failed narrowing
    // stops the open.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (auto narrowed = Foundation::PrivateFile::narrowIfPresent(file.string() + suffix); !narrowed) {
            return std::unexpected(Error::make(Error::Code::io, narrowed.error().message));
        }
    }
    return openWith(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::expected<std::unique_ptr<SqliteConnection>, Error> SqliteConnection::openInMemory()
{
    return openWith(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

SqliteConnection::~SqliteConnection()
{
    // Statements are finalized while the connection is still open. If any outlived this call,
    // sqlite3_close_v2 would keep the database open until the last one was finalized.
    m_cache.clear();
    sqlite3_close_v2(m_db);
}

std::expected<void, Error> SqliteConnection::execute(std::string_view sql)
{
    // sqlite3_exec needs zero-terminated text, which a string_view does not promise.
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Error error = sqliteError(sqlite3_extended_errcode(m_db), message != nullptr ? message : sqlite3_errstr(rc));
        // SQLite allocated the message, so it is freed here, after the error has taken its copy.
        sqlite3_free(message);
        return std::unexpected(std::move(error));
    }
    return {};
}

std::expected<std::unique_ptr<SqliteStatement>, Error> SqliteConnection::prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the text needs no terminator. Only the first statement in it is
    // compiled.
    const int rc = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        return std::unexpected(lastError(rc));
    }
    return std::make_unique<SqliteStatement>(*this, statement);
}

std::expected<SqliteStatement*, Error> SqliteConnection::cached(const std::string& sql)
{
    if (auto found = m_cache.find(sql); found != m_cache.end()) {
        // Equal text shares one statement, so asking again rewinds it and clears its bindings. A
        // caller must be done with its rows before the same SQL is requested again.
        found->second->reset();
        return found->second.get();
    }
    auto statement = prepare(sql);
    if (!statement) {
        return std::unexpected(statement.error());
    }
    // The cache keeps ownership. The pointer stays valid when the map grows, because the map moves
    // only the unique_ptr, not the statement.
    SqliteStatement* raw = statement->get();
    m_cache.emplace(sql, std::move(*statement));
    return raw;
}

std::expected<std::int64_t, Error> SqliteConnection::queryInteger(std::string_view sql)
{
    auto statement = prepare(sql);
    if (!statement) {
        return std::unexpected(statement.error());
    }
    auto row = (*statement)->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    // No row gives 0, and so does a NULL value.
    return *row ? (*statement)->columnInteger(0) : 0;
}

std::int64_t SqliteConnection::lastInsertRowId() const noexcept
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::changes() const noexcept
{
    return sqlite3_changes(m_db);
}

Error SqliteConnection::lastError(int resultCode) const
{
    // The connection's extended code is more precise; the caller's code is used when the
    // connection records no error.
    const int extended = sqlite3_extended_errcode(m_db);
    return sqliteError(extended != 0 ? extended : resultCode, sqlite3_errmsg(m_db));
}

} // namespace VexloContainer::detail
