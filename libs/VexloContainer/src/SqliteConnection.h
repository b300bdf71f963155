#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "SqliteStatement.h"
#include "VexloContainer/Error.h"

struct sqlite3;

namespace VexloContainer::detail {

/// Translates an SQLite result code into the store's error, keeping the code and message.
Error sqliteError(int resultCode, std::string message);

/// One SQLite connection (RAII: closed on destruction) with a cache of prepared statements.
/// Thread contract: one thread at a time; the owner serialises access.
class SqliteConnection {
public:
    /// Opens (creating when missing) the database file, or a private in-memory database.
    static std::expected<std::unique_ptr<SqliteConnection>, Error> open(const std::filesystem::path& file);
    static std::expected<std::unique_ptr<SqliteConnection>, Error> openInMemory();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /// Runs constant SQL text of this library (never outside text) that binds nothing.
    std::expected<void, Error> execute(std::string_view sql);
    /// A prepared statement for constant SQL of this library, reset and cached for reuse.
    std::expected<SqliteStatement*, Error> cached(const std::string& sql);
    /// A fresh prepared statement, owned by the caller.
    std::expected<std::unique_ptr<SqliteStatement>, Error> prepare(std::string_view sql);

    /// Reads a single integer (PRAGMA user_version and the like).
    std::expected<std::int64_t, Error> queryInteger(std::string_view sql);

    [[nodiscard]] std::int64_t lastInsertRowId() const noexcept;
    [[nodiscard]] int changes() const noexcept;
    /// The connection's latest error as a store error.
    [[nodiscard]] Error lastError(int resultCode) const;
    [[nodiscard]] sqlite3* handle() const noexcept { return m_db; }

private:
    explicit SqliteConnection(sqlite3* db) noexcept : m_db(db) {}
    static std::expected<std::unique_ptr<SqliteConnection>, Error> openWith(const std::string& name, int flags);

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_cache;
};

} // namespace VexloContainer::detail
