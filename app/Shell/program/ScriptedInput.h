#pragma once

#include <functional>

#include <QDir>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace VexloShell {

/// What the scripted walks do to the window as a person would. Main thread only.
namespace ScriptedInput {

/// The first visible item named `objectName` in the window, depth first; null when none is.
[[nodiscard]] QQuickItem* find(const QQuickWindow& window, const QString& objectName);
/// Calls `visit` with every visible item named `objectName`, depth first.
void forEach(const QQuickWindow& window, const QString& objectName, const std::function<void(QQuickItem&)>& visit);
/// A left click at the item's centre.
void click(QQuickWindow& window, QQuickItem& item);
/// Saves the window's picture as `<name>.png` in `folder` and prints the step's line
/// ("<walk> <name> <file>", or "(no picture)" when it could not be saved).
void savePicture(QQuickWindow& window, const QDir& folder, const char* walk, const QString& name);

/// Whether the item's centre lies in the visible part of the list (any flickable) that holds it;
/// when it does not, one turn of the mouse wheel over that list towards the item. An item in no
/// list is always in view. A list still moving counts as not in view yet, since a press would only
/// stop it.
bool scrollIntoView(QQuickWindow& window, QQuickItem& item);

} // namespace ScriptedInput
} // namespace VexloShell
