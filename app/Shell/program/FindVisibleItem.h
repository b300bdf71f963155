#pragma once

#include <QQuickItem>
#include <QString>

namespace VexloShell {

/// The first visible item of that name under `item` (itself included), depth first through the
/// visual tree; null when there is none. For the scripted walks. Thread contract: main thread.
inline QQuickItem* findVisibleItem(QQuickItem* item, const QString& objectName)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == objectName && item->isVisible()) {
        return item;
    }
    for (auto* child : item->childItems()) {
        if (auto* found = findVisibleItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace VexloShell
