#pragma once

class QQmlEngine;

namespace VexloShell {

/// Registers the window's string table (sidebar, menus, links, the no-connection screen) with the
/// views of `engine`: once, where the engine is set up, before its views load. False when the
/// table cannot be read. Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloShell
