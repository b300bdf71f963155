#pragma once

#include "VexloAuthScreens/VexloAuthScreensExport.h"

class QQmlEngine;

namespace VexloAuth {

/// Registers the sign-in screens' string table with the views of `engine`: once, where the engine
/// is set up, before its views load. False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] VEXLOAUTHSCREENS_EXPORT bool addStringTable(QQmlEngine& engine);

} // namespace VexloAuth
