#pragma once

#include <QString>

#include "VexloDezedozUI/StringTable.h"
#include "VexloDezedozUI/VexloDezedozUIExport.h"

class QQmlEngine;

namespace VexloDezedozUI {

/// Adds a string table (a JSON file, usually in a module's resources such as
/// ":/VexloDevices/strings/en.json") to the `Localization` that the views of `engine` read; later
/// entries win. Each module with a table exposes one function that calls this with its own; the
/// program, a preview or a test calls those once, where it sets up its engine (after its import
/// path), before its views load. False when the table cannot be read.
/// Thread contract: the engine's thread.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT bool addLocalizationTable(QQmlEngine& engine, const QString& path);

/// The string table at `path` (a file or a resource such as ":/VexloShell/strings/en.json"), for
/// texts that C++ puts together; an empty table (every key shows as itself) when it cannot be read.
/// Thread contract: any thread.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT StringTable stringTable(const QString& path);

} // namespace VexloDezedozUI
