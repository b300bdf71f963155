#pragma once

class QQmlEngine;

namespace VexloWorkoutScreen {

/// Registers the workout screen's string table (loading, head-up bars, tiles, summary) with the
/// views of `engine`: once, where the engine is set up, before its views load. False when the
/// table cannot be read. Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloWorkoutScreen
