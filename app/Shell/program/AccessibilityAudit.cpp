/*
 * Inspects a Qt Quick window in two ways: a recursive walk over the visible item tree finds
 * enabled controls with an empty accessible name, and a walk along the focus chain records the Tab
 * order. Both name items through label(), and print() writes the two results as lines of text for
 * a stage.
 */
#include "AccessibilityAudit.h"

#include <cstdio>
#include <functional>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

namespace VexloShell {

namespace {

/// What a person presses or types into: buttons, text inputs, and whatever Tab reaches.
bool isControl(const QQuickItem& item)
{
    // Matching by class name covers derived types too, and needs no private Qt Quick headers.
    return item.activeFocusOnTab() || item.inherits("QQuickAbstractButton") || item.inherits("QQuickTextInput") ||
           item.inherits("QQuickTextEdit");
}

void visit(QQuickItem* item, const std::function<void(QQuickItem&)>& each)
{
    // Ends the walk for the whole subtree. An item's opacity property does not reflect its
    // parent's, so children of a transparent item are left out only because the walk stops here.
    if (item == nullptr || !item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    each(*item);
    for (auto* child : item->childItems()) {
        visit(child, each);
    }
}

} // namespace

AccessibilityAudit::AccessibilityAudit(QQuickWindow& window) : m_window(&window) {}

QString AccessibilityAudit::accessibleName(QQuickItem& item)
{
    // An item without an accessible interface gets an empty name, so a control of that sort is
    // reported as unnamed.
    auto* interface = QAccessible::queryAccessibleInterface(&item);
    return interface != nullptr ? interface->text(QAccessible::Name) : QString();
}

QString AccessibilityAudit::label(QQuickItem& item)
{
    if (!item.objectName().isEmpty()) {
        return item.objectName();
    }
    const QString name = accessibleName(item);
    if (!name.isEmpty()) {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
    // A field's input is known by its field.
    if (auto* parent = item.parentItem(); parent != nullptr && !parent->objectName().isEmpty()) {
        // An input without names of its own inside a field called "email" becomes "email/" and its
        // class name.
        return parent->objectName() + QLatin1Char('/') + QString::fromLatin1(item.metaObject()->className());
    }
    return QString::fromLatin1(item.metaObject()->className());
}

QStringList AccessibilityAudit::unnamedControls() const
{
    QStringList unnamed;
    // The QPointer turns null when the window is destroyed; the result is then an empty list.
    if (!m_window) {
        return unnamed;
    }
    visit(m_window->contentItem(), [&](QQuickItem& item) {
        // A disabled control is not reported, but its children are still visited.
        if (isControl(item) && item.isEnabled() && accessibleName(item).isEmpty()) {
            unnamed.append(label(item));
        }
    });
    return unnamed;
}

QStringList AccessibilityAudit::tabOrder() const
{
    QStringList order;
    if (!m_window) {
        return order;
    }
    auto* first = m_window->contentItem()->nextItemInFocusChain(true);
    auto* item = first;
    // The chain is a ring; a bound guards against one that never comes round.
    for (int step = 0; item != nullptr && step < 500; ++step) {
        // The content item is the window's root container, not a stop for the user; it is left out
        // of the list but still uses up a step.
        if (item != m_window->contentItem()) {
            order.append(label(*item));
        }
        item = item->nextItemInFocusChain(true);
        // Checked after moving on, so the starting item is listed once: a ring of A, B, C gives
        // those three and ends on the return to A.
        if (item == first) {
            break;
        }
    }
    return order;
}

void AccessibilityAudit::print(const QString& stage) const
{
    for (const auto& control : unnamedControls()) {
        std::printf("a11y-unnamed %s %s\n", qPrintable(stage), qPrintable(control));
    }
    std::printf("tab-order %s %s\n", qPrintable(stage), qPrintable(tabOrder().join(QStringLiteral(" > "))));
    // Output to a pipe is block-buffered; flushing lets a reading script see each stage as soon as
    // it is printed.
    std::fflush(stdout);
}

} // namespace VexloShell
