#pragma once

class QQmlEngine;

namespace VexloSettings {

/// Adds the settings' string table to `engine`'s localisation; false when it cannot be read.
/// Called once, where an engine is set up, before the settings' views load.
/// Thread contract: GUI thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloSettings
