#pragma once

class QQmlEngine;

namespace VexloComponents {

/// Registers the shared controls' string table (alerts, tab items, the readiness button's
/// messages, which the devices screen's light shows too) with the views of `engine`: once, where
/// the engine is set up, before its views load. False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] bool addStringTable(QQmlEngine& engine);

} // namespace VexloComponents
