#pragma once

#include <QString>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Adds a folder (a path, a file URL or a qrc URL such as "qrc:/VexloShell/launch") whose .svg and
/// .png files `VexloImage` finds by base name. Called from C++ (each screens module's plugin as the
/// module is imported, or the model that shows the pictures before its view loads), so a view's
/// first picture is never asked for ahead of its folder.
/// Thread contract: the GUI thread.
VEXLODEZEDOZUI_EXPORT void addImageAssetFolder(const QString& folder);

} // namespace VexloDezedozUI
