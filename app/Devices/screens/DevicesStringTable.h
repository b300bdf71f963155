#pragma once

class QQmlEngine;

namespace VexloDevices {

/// Registers the devices screen's string table with the views of `engine`: once, where the engine
/// is set up, before its views load. Its readiness light's messages are the shared controls'
/// (`VexloComponents::addStringTable`). False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloDevices
