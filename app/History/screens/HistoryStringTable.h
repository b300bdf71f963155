#pragma once

class QQmlEngine;

namespace VexloHistory {

/// Adds the history's string table to `engine`'s localisation; false when it cannot be read.
/// Called once, where an engine is set up, before the history's views load.
/// Thread contract: GUI thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloHistory
