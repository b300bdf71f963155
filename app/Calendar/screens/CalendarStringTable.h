#pragma once

class QQmlEngine;

namespace VexloCalendar {

/// Registers the calendar picker's string table with the views of `engine`: once, where the
/// engine is set up, before its views load. False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloCalendar
