/*
 * Sets the window's QML source and reads the status straight after, so a component that is still
 * loading then counts as failed too.
 */
#include "WindowSource.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>

namespace VexloShell {

bool showSource(QQuickView& window, const QUrl& source)
{
    window.setSource(source);
    if (window.status() == QQuickView::Ready && window.rootObject() != nullptr) {
        return true;
    }
    for (const auto& error : window.errors()) {
        qWarning().noquote() << error.toString();
    }
    return false;
}

} // namespace VexloShell
