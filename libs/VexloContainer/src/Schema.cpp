#include "Schema.h"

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

std::string createTable(EntityKind kind)
{
    const auto& description = describe(kind);
    std::string sql = "CREATE TABLE \"" + std::string(description.name) + "\" (id INTEGER PRIMARY KEY";
    for (const auto& attribute : description.attributes) {
        sql += ", " + columnDefinition(attribute);
    }
    return sql + ")";
}

// Version 1: the nine tables, their links and the indexes the fetch requests and delete rules use.
std::expected<void, Error> migrateToVersion1(SqliteConnection& connection)
{
    for (EntityKind kind : insertionOrder()) {
        if (auto created = connection.execute(createTable(kind)); !created) {
            return created;
        }
    }
    static constexpr const char* indexes[] = {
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
    for (const char* index : indexes) {
        if (auto created = connection.execute(index); !created) {
            return created;
        }
    }
    return {};
}

using Migration = std::function<std::expected<void, Error>(SqliteConnection&)>;

// migrations()[n] brings a store from version n to n + 1. Append, never edit, once shipped.
const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> list{migrateToVersion1};
    return list;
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

std::expected<void, Error> prepareSchema(SqliteConnection& connection, bool isFile)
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
    const auto& steps = migrations();
    if (*version > static_cast<std::int64_t>(steps.size())) {
        return std::unexpected(
            Error::make(Error::Code::schemaTooNew,
                        "the store was written by a newer version (schema " + std::to_string(*version) + ")"));
    }
    for (auto step = static_cast<std::size_t>(*version); step < steps.size(); ++step) {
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

} // namespace VexloContainer::detail
