#include "Schema.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EntityDescription.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace VexloContainer::detail {

namespace {

std::string columnDefinition(const AttributeDescription& attribute)
{
    std::string sql = quotedIdentifier(attribute.name);
    sql += ' ';
    switch (attribute.kind) {
    case AttributeKind::integer:
    case AttributeKind::date:
    case AttributeKind::boolean:
    case AttributeKind::link:
        sql += "INTEGER";
        break;
    case AttributeKind::real:
        sql += "REAL";
        break;
    case AttributeKind::text:
        sql += "TEXT";
        break;
    case AttributeKind::uuid:
    case AttributeKind::data:
    case AttributeKind::textList:
    case AttributeKind::uuidList:
        sql += "BLOB";
        break;
    }
    if (attribute.kind == AttributeKind::link) {
        if (!attribute.optional) {
            sql += " NOT NULL";
        }
        sql += " REFERENCES \"" + std::string(describe(attribute.target).name) + "\"(id) ON DELETE ";
        sql += attribute.rule == DeleteRule::cascade ? "CASCADE" : "SET NULL";
        return sql;
    }
    if (!attribute.optional) {
        switch (attribute.kind) {
        case AttributeKind::integer:
        case AttributeKind::date:
        case AttributeKind::boolean:
            sql += " NOT NULL DEFAULT 0";
            break;
        case AttributeKind::real:
            sql += " NOT NULL DEFAULT 0.0";
            break;
        case AttributeKind::text:
            sql += " NOT NULL DEFAULT ''";
            break;
        case AttributeKind::uuid:
            sql += " NOT NULL DEFAULT (zeroblob(16))";
            break;
        default:
            sql += " NOT NULL DEFAULT (zeroblob(0))";
            break;
        }
    }
    return sql;
}

// `numbers`: how the table's ids are chosen; `name`: the table's name, its entity's by default.
std::string createTable(EntityKind kind, std::string_view numbers = "INTEGER PRIMARY KEY", std::string name = {})
{
    const auto& description = describe(kind);
    if (name.empty()) {
        name = description.name;
    }
    std::string sql = "CREATE TABLE " + quotedIdentifier(name) + " (id " + std::string(numbers);
    for (const auto& attribute : description.attributes) {
        sql += ", " + columnDefinition(attribute);
    }
    return sql + ")";
}

constexpr const char* version1Indexes[] = {
    "CREATE INDEX ActivityByUser ON Activity(userUUID, startTime1970)",
    "CREATE INDEX ActivityByStart ON Activity(startTime1970)",
    "CREATE INDEX ActivityByUuid ON Activity(activityUuid)",
    "CREATE INDEX ActivityByMediaItem ON Activity(mediaItem)",
    "CREATE INDEX ActivityByHardwareInfo ON Activity(hardwareInfo)",
    "CREATE INDEX SampleByActivity ON Sample(activity)",
    "CREATE INDEX HardwareInfoByTexts ON HardwareInfo(version, os, model)",
    "CREATE INDEX MediaItemByUuid ON MediaItem(uuid)",
    "CREATE INDEX InfoBlockByMediaItem ON InfoBlock(mediaItem, mediaItemPosition)",
    "CREATE INDEX InstructorByUuid ON Instructor(uuid)",
    "CREATE INDEX UserByUuid ON User(uuid)",
    "CREATE INDEX KnownSensorByUuid ON KnownSensor(uuid)",
    "CREATE INDEX KnownSensorByOwner ON KnownSensor(owner)",
    "CREATE INDEX LoginDataByUser ON LoginData(loginData_user)",
};

// Version 1: the nine tables, their links and the indexes the fetch requests and delete rules use.
std::expected<void, Error> migrateToVersion1(SqliteConnection& connection)
{
    for (EntityKind kind : insertionOrder()) {
        if (auto created = connection.execute(createTable(kind)); !created) {
            return created;
        }
    }
    for (const char* index : version1Indexes) {
        if (auto created = connection.execute(index); !created) {
            return created;
        }
    }
    return {};
}

// Version 2: ids are never given again. A plain integer key hands a removed record's id to the
// next record inserted; an object still held for the removed one (a row kept on screen) would
// then name another record. AUTOINCREMENT retires every id ever used. SQLite cannot add it to a
// table, so each table is made again and its rows copied with their ids, in the order its
// documentation gives for changing a table (foreign keys are off while this runs, so dropping the
// old table deletes nothing through its links; the check after it finds none broken).
std::expected<void, Error> migrateToVersion2(SqliteConnection& connection)
{
    for (EntityKind kind : insertionOrder()) {
        const std::string name(describe(kind).name);
        const std::string renewed = "new_" + name;
        const std::string steps[] = {
            createTable(kind, "INTEGER PRIMARY KEY AUTOINCREMENT", renewed),
            "INSERT INTO " + quotedIdentifier(renewed) + " SELECT * FROM " + quotedIdentifier(name),
            "DROP TABLE " + quotedIdentifier(name),
            "ALTER TABLE " + quotedIdentifier(renewed) + " RENAME TO " + quotedIdentifier(name),
        };
        for (const auto& step : steps) {
            if (auto done = connection.execute(step); !done) {
                return done;
            }
        }
    }
    // The indexes went with their tables.
    for (const char* index : version1Indexes) {
        if (auto created = connection.execute(index); !created) {
            return created;
        }
    }
    auto broken = connection.prepare("PRAGMA foreign_key_check");
    if (!broken) {
        return std::unexpected(broken.error());
    }
    auto row = (*broken)->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    if (*row) {
        return std::unexpected(Error::make(Error::Code::corrupt, "a stored link names a record the store lacks"));
    }
    return {};
}

using Migration = std::function<std::expected<void, Error>(SqliteConnection&)>;

// migrations()[n] brings a store from version n to n + 1. Append, never edit, once shipped.
const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> list{migrateToVersion1, migrateToVersion2};
    return list;
}

// Runs the steps from version `from`, each in its own transaction with its version stamped.
std::expected<void, Error> migrate(SqliteConnection& connection, const std::vector<Migration>& steps, std::size_t from)
{
    for (auto step = from; step < steps.size(); ++step) {
        auto transaction = SqliteTransaction::begin(connection);
        if (!transaction) {
            return std::unexpected(transaction.error());
        }
        if (auto migrated = steps[step](connection); !migrated) {
            return migrated;
        }
        // The version number is a constant of this library, never outside text.
        if (auto stamped = connection.execute("PRAGMA user_version = " + std::to_string(step + 1)); !stamped) {
            return stamped;
        }
        if (auto committed = transaction->commit(); !committed) {
            return committed;
        }
    }
    return {};
}

} // namespace

std::expected<void, Error> configureConnection(SqliteConnection& connection, bool isFile)
{
    if (auto keys = connection.execute("PRAGMA foreign_keys = ON"); !keys) {
        return keys;
    }
    // Deleted content is still zeroed where the page is written anyway, without extra writes;
    // a season's samples (some 20 MB) fit the cache while they are removed.
    if (auto settings = connection.execute("PRAGMA secure_delete = FAST; PRAGMA cache_size = -16384"); !settings) {
        return settings;
    }
    if (isFile) {
        // WAL: readers keep going while a save writes; NORMAL sync is durable against a crash of
        // the program and needs no flush per save.
        if (auto journal = connection.queryInteger("PRAGMA journal_mode = WAL"); !journal) {
            return std::unexpected(journal.error());
        }
        // After a checkpoint the WAL shrinks back instead of staying at its largest size.
        if (auto sync = connection.execute("PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 4194304"); !sync) {
            return sync;
        }
    }
    return {};
}

std::expected<void, Error> prepareSchema(SqliteConnection& connection, bool isFile, int upTo)
{
    // Reading the version touches the file header first: a file that is no database fails here.
    auto version = connection.queryInteger("PRAGMA user_version");
    if (!version) {
        return std::unexpected(version.error());
    }
    if (auto configured = configureConnection(connection, isFile); !configured) {
        return configured;
    }
    // Checks the whole file cheaply; a damaged page is reported before anything is written.
    if (auto check = connection.prepare("PRAGMA quick_check(1)"); !check) {
        return std::unexpected(check.error());
    } else {
        auto row = (*check)->step();
        if (!row) {
            return std::unexpected(row.error());
        }
        const FieldValue result = (*row) ? (*check)->column(0) : FieldValue{};
        if (!std::holds_alternative<std::string>(result) || std::get<std::string>(result) != "ok") {
            return std::unexpected(Error::make(Error::Code::corrupt, "the store file is damaged"));
        }
    }
    const auto& all = migrations();
    const std::vector<Migration> steps(all.begin(), all.begin() + std::clamp<std::ptrdiff_t>(upTo, 0, std::ssize(all)));
    if (*version > static_cast<std::int64_t>(all.size())) {
        return std::unexpected(
            Error::make(Error::Code::schemaTooNew,
                        "the store was written by a newer version (schema " + std::to_string(*version) + ")"));
    }
    if (static_cast<std::size_t>(*version) >= steps.size()) {
        return {};
    }
    // A migration may make a table again; its links are checked by the migration itself. The
    // setting has no effect inside a transaction, so it is changed around them.
    if (auto off = connection.execute("PRAGMA foreign_keys = OFF"); !off) {
        return off;
    }
    auto migrated = migrate(connection, steps, static_cast<std::size_t>(*version));
    if (auto on = connection.execute("PRAGMA foreign_keys = ON"); !on && migrated) {
        return on;
    }
    return migrated;
}

} // namespace VexloContainer::detail
