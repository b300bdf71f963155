/*
 * Finds items in a window's visible item tree and acts on them by sending mouse and wheel events
 * to the window, so that Qt Quick delivers them as it would a person's. Both searches rest on one
 * depth-first walk, visitIn().
 */
#include "ScriptedInput.h"

#include <cstdio>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace VexloShell::ScriptedInput {
namespace {

// Returns false to end the whole walk and true to go on; parents come before their children. A
// hidden item ends its branch, since its children are hidden with it. A transparent item, or one
// scrolled out of view, still counts as visible.
bool visitIn(QQuickItem* item, const QString& objectName, const std::function<bool(QQuickItem&)>& visit)
{
    if (item == nullptr || !item->isVisible()) {
        return true;
    }
    if (item->objectName() == objectName && !visit(*item)) {
        return false;
    }
    for (auto* child : item->childItems()) {
        if (!visitIn(child, objectName, visit)) {
            return false;
        }
    }
    return true;
}

} // namespace

QQuickItem* find(const QQuickWindow& window, const QString& objectName)
{
    QQuickItem* found = nullptr;
    visitIn(window.contentItem(), objectName, [&found](QQuickItem& item) {
        found = &item;
        return false;
    });
    return found;
}

void forEach(const QQuickWindow& window, const QString& objectName, const std::function<void(QQuickItem&)>& visit)
{
    visitIn(window.contentItem(), objectName, [&visit](QQuickItem& item) {
        visit(item);
        return true;
    });
}

void click(QQuickWindow& window, QQuickItem& item)
{
    // An unscaled 100 by 40 item at (20, 10) in the scene is clicked at (70, 30). The item only
    // supplies the position: whatever lies on top there gets the click.
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    const QPointF global = window.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

void savePicture(QQuickWindow& window, const QDir& folder, const char* walk, const QString& name)
{
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = window.grabWindow().save(file);
    std::printf("%s %s %s\n", walk, qPrintable(name), saved ? qPrintable(file) : "(no picture)");
    std::fflush(stdout);
}

bool scrollIntoView(QQuickWindow& window, QQuickItem& item)
{
    auto* list = item.parentItem();
    // Matching by class name takes in ListView and GridView, which derive from QQuickFlickable.
    while (list != nullptr && !list->inherits("QQuickFlickable")) {
        list = list->parentItem();
    }
    if (list == nullptr) {
        return true;
    }
    // A press on a list still gliding from the last wheel turn only stops it: the row never sees
    // the click. Wait until it rests.
    if (list->property("moving").toBool()) {
        return false;
    }
    // Measured from the list's own top edge: in a list 400 high, a centre at 450 turns the wheel
    // by -120 and one at -30 by 120.
    const QPointF centre = list->mapFromItem(&item, QPointF(item.width() / 2, item.height() / 2));
    if (centre.y() >= 0 && centre.y() <= list->height()) {
        return true;
    }
    const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    // A notch down (negative) moves the content up, bringing what lies below into view.
    const QPoint notch(0, centre.y() > list->height() ? -120 : 120);
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), notch, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&window, &wheel);
    // False even after the turn, so the caller has to ask again later, when the list has moved and
    // come to rest.
    return false;
}

} // namespace VexloShell::ScriptedInput
