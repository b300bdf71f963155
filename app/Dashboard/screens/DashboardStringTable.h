#pragma once

class QQmlEngine;

namespace VexloDashboard {

/// Adds the dashboard's string table to `engine`'s localisation; false when it cannot be read.
/// Called once, where an engine is set up, before the dashboard's views load.
/// Thread contract: GUI thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloDashboard
