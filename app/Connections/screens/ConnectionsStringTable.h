#pragma once

class QQmlEngine;

namespace VexloConnections {

/// Registers the connections' string table (the connections screen, the connect button and the
/// synchronisation banner) with the views of `engine`: once, where the engine is set up, before
/// its views load. False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloConnections
