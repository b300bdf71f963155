#pragma once

class QQmlEngine;

namespace VexloQuestionnaire {

/// Adds the questionnaire's string table to `engine`'s localisation; false when it cannot be
/// read. Called once, where an engine is set up, before the questionnaire's views load.
/// Thread contract: GUI thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloQuestionnaire
