#pragma once

#include <QString>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Adds the kit's fonts (compiled into the kit) to Qt's font database, once per process, and
/// returns their family. The kit's fonts call it when first read; the program calls it early on a
/// thread of its own, so that the font database (fontconfig's configuration and caches) is read
/// while the window is being made rather than when its first text is drawn.
/// Thread contract: any thread, once the QGuiApplication exists; a second caller waits for the
/// first call to end.
VEXLODEZEDOZUI_EXPORT QString registerKitFonts();

} // namespace VexloDezedozUI
