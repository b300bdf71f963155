#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "SqlQuery.h"
#include "VexloContainer/EntityKind.h"
#include "VexloContainer/Error.h"

namespace VexloContainer::detail {

class SqliteConnection;

/// Removes every record of one entity that a WHERE clause selects, in one write transaction,
/// and applies the delete rules to the records linking to them itself: one statement per linked
/// table (cascade deletes, nullify clears the link) instead of the per-row foreign key actions,
/// which are several times slower on large removals such as a season of samples. Foreign key
/// enforcement is off on the connection for that transaction only and back on afterwards.
/// Thread contract: as its connection (the caller holds the writer).
class BulkDelete {
public:
    /// `where` is a WHERE clause over `entity`'s table with its parameters. Returns the rows
    /// removed; on failure nothing is removed.
    static std::expected<std::vector<std::int64_t>, Error> run(SqliteConnection& connection, EntityKind entity,
                                                               const SqlQuery& where);
};

} // namespace VexloContainer::detail
