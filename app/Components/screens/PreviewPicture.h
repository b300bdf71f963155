#pragma once

#include <QString>

class QQuickWindow;

namespace VexloComponents {

/// For the screens' previews: saves a picture of `window` once it has drawn (a second after
/// now) into `file` (its folder made) and ends the application with status 0 when it is saved,
/// 1 when not: the preview program reports it. Thread contract: GUI thread; the window outlives the wait.
void savePictureAndQuit(QQuickWindow& window, const QString& file);

} // namespace VexloComponents
