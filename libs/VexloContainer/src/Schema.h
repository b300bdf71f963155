#pragma once

#include <expected>

#include "VexloContainer/Error.h"

namespace VexloContainer::detail {

class SqliteConnection;

/// The schema version this build writes (PRAGMA user_version).
inline constexpr int currentSchemaVersion = 2;

/// Sets the connection up (foreign keys, WAL for files) and brings the schema to the current
/// version with forward migrations, each in its own transaction. A file whose version is newer
/// than this build's is refused (schemaTooNew); a file that is not a database is `corrupt`.
/// `upTo`: the version to stop at, for tests that make a store as an earlier build left it.
std::expected<void, Error> prepareSchema(SqliteConnection& connection, bool isFile, int upTo = currentSchemaVersion);

/// Per-connection settings for every further connection to the same file.
std::expected<void, Error> configureConnection(SqliteConnection& connection, bool isFile);

} // namespace VexloContainer::detail
