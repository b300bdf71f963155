#pragma once

class QQuickView;
class QUrl;

namespace VexloShell {

/// Makes the component at `source` the window's content (with the initial properties set on the
/// window before), in place of what it showed; false, with Qt's reasons logged, when it cannot be
/// made.
/// Thread contract: the main thread.
[[nodiscard]] bool showSource(QQuickView& window, const QUrl& source);

} // namespace VexloShell
