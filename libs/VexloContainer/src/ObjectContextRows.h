#pragma once

#include <expected>
#include <vector>

#include "VexloContainer/Error.h"
#include "VexloContainer/FieldValue.h"
#include "VexloContainer/ObjectID.h"

namespace VexloContainer::detail {

class SqliteConnection;

/// Deletes one stored row; the store's delete rules follow it.
std::expected<void, Error> deleteRow(SqliteConnection& connection, const ObjectID& id);

/// Reads one stored row's values (without its id); `found` tells whether it exists.
std::expected<std::vector<FieldValue>, Error> readRow(SqliteConnection& connection, const ObjectID& id, bool& found);

} // namespace VexloContainer::detail
