#include "PasswordFieldAccessible.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QVariant>

namespace VexloAuth {
namespace {

// Qt Quick's TextInput.EchoMode values that hide the typed text.
constexpr int passwordEcho = 2;
constexpr int passwordEchoOnEdit = 3;

bool masking(const QObject& input)
{
    const int echo = input.property("echoMode").toInt();
    return echo == passwordEcho || echo == passwordEchoOnEdit;
}

/// The kit's password input (a text input that masks until asked to show): its QML type's
/// classes are named after it.
bool isKitPasswordInput(const QObject& object)
{
    static constexpr QLatin1StringView type("PasswordTextfield_QMLTYPE_");
    if (!object.inherits("QQuickTextInput")) {
        return false;
    }
    for (const QMetaObject* meta = object.metaObject(); meta != nullptr; meta = meta->superClass()) {
        if (QLatin1StringView(meta->className()).startsWith(type)) {
            return true;
        }
    }
    return false;
}

/// The name the view gave the input itself; Qt Quick reads it as empty while the input masks.
QString ownName(QObject& input)
{
    return QQmlProperty(&input, QStringLiteral("Accessible.name"), qmlContext(&input)).read().toString();
}

/// The accessible ancestor of `item` as Qt Quick's tree has it: the nearest ancestor with an
/// interface, the window in place of its content item.
QAccessibleInterface* accessibleParentOf(const QQuickItem& item)
{
    QQuickWindow* window = item.window();
    for (QQuickItem* parent = item.parentItem(); parent != nullptr; parent = parent->parentItem()) {
        if (window != nullptr && parent == window->contentItem()) {
            return QAccessible::queryAccessibleInterface(window);
        }
        if (auto* interface = QAccessible::queryAccessibleInterface(parent)) {
            return interface;
        }
    }
    return nullptr;
}

/// The group that names the input: its accessible parent when that is a named group.
QString groupName(const QQuickItem& input)
{
    const QAccessibleInterface* group = accessibleParentOf(input);
    if (group == nullptr || group->role() != QAccessible::Grouping) {
        return {};
    }
    return group->text(QAccessible::Name);
}

QRect onScreen(const QQuickItem& item, const QRectF& local)
{
    const QQuickWindow* window = item.window();
    if (window == nullptr) {
        return {};
    }
    const QRectF scene = item.mapRectToScene(local);
    return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

} // namespace

PasswordFieldAccessible::PasswordFieldAccessible(QQuickItem* input) : QAccessibleObject(input), m_input(input) {}

QAccessibleInterface* PasswordFieldAccessible::create(const QString& className, QObject* object)
{
    // Asked from the most derived class up, so before QQuickItem, where Qt Quick answers. The
    // interface is made once, often while the input is being built (not yet masking nor placed):
    // only the input's type decides; whether it masks and its group are read when it is read.
    Q_UNUSED(className)
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || !isKitPasswordInput(*item)) {
        return nullptr;
    }
    // Owned by Qt's accessibility cache from here, which deletes it with its input.
    return new PasswordFieldAccessible(item);
}

void PasswordFieldAccessible::install()
{
    // Installed factories are asked last-installed first; a second install is ignored.
    QAccessible::installFactory(&PasswordFieldAccessible::create);
}

QQuickItem* PasswordFieldAccessible::input() const
{
    return m_input.data();
}

bool PasswordFieldAccessible::masks() const
{
    return input() != nullptr && masking(*input());
}

QString PasswordFieldAccessible::shownText() const
{
    return input() != nullptr ? input()->property("displayText").toString() : QString();
}

QWindow* PasswordFieldAccessible::window() const
{
    return input() != nullptr ? input()->window() : nullptr;
}

QAccessibleInterface* PasswordFieldAccessible::parent() const
{
    return input() != nullptr ? accessibleParentOf(*input()) : nullptr;
}

QAccessibleInterface* PasswordFieldAccessible::child(int) const
{
    return nullptr;
}

int PasswordFieldAccessible::childCount() const
{
    return 0;
}

int PasswordFieldAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString PasswordFieldAccessible::text(QAccessible::Text type) const
{
    if (input() == nullptr) {
        return {};
    }
    switch (type) {
    case QAccessible::Name: {
        const QString own = ownName(*input());
        return own.isEmpty() ? groupName(*input()) : own;
    }
    case QAccessible::Value:
        return shownText();
    default:
        break;
    }
    return {};
}

QAccessible::Role PasswordFieldAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State PasswordFieldAccessible::state() const
{
    QAccessible::State state;
    const QQuickItem* item = input();
    if (item == nullptr) {
        state.invisible = true;
        return state;
    }
    const QQuickWindow* window = item->window();
    state.invisible = window == nullptr || !window->isVisible() || !item->isVisible() || qFuzzyIsNull(item->opacity());
    state.disabled = !item->isEnabled();
    state.focusable = true;
    state.focused = item->hasActiveFocus();
    state.editable = true;
    state.readOnly = item->property("readOnly").toBool();
    state.passwordEdit = masks();
    return state;
}

QRect PasswordFieldAccessible::rect() const
{
    const QQuickItem* item = input();
    return item != nullptr ? onScreen(*item, QRectF(0, 0, item->width(), item->height())) : QRect();
}

void* PasswordFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    default:
        break;
    }
    return QAccessibleObject::interface_cast(type);
}

void PasswordFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && input() != nullptr) {
        *startOffset = input()->property("selectionStart").toInt();
        *endOffset = input()->property("selectionEnd").toInt();
    }
}

int PasswordFieldAccessible::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

void PasswordFieldAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void PasswordFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && input() != nullptr) {
        QMetaObject::invokeMethod(input(), "deselect");
    }
}

void PasswordFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && input() != nullptr) {
        QMetaObject::invokeMethod(input(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
    }
}

int PasswordFieldAccessible::cursorPosition() const
{
    return input() != nullptr ? input()->property("cursorPosition").toInt() : 0;
}

void PasswordFieldAccessible::setCursorPosition(int position)
{
    if (input() != nullptr) {
        input()->setProperty("cursorPosition", position);
    }
}

QString PasswordFieldAccessible::text(int startOffset, int endOffset) const
{
    return shownText().mid(startOffset, endOffset - startOffset);
}

int PasswordFieldAccessible::characterCount() const
{
    return static_cast<int>(shownText().size());
}

QRect PasswordFieldAccessible::characterRect(int offset) const
{
    QRectF local;
    if (input() == nullptr ||
        !QMetaObject::invokeMethod(input(), "positionToRectangle", Q_RETURN_ARG(QRectF, local), Q_ARG(int, offset))) {
        return {};
    }
    return onScreen(*input(), local);
}

int PasswordFieldAccessible::offsetAtPoint(const QPoint&) const
{
    // The input offers no position lookup callable from C++.
    return -1;
}

void PasswordFieldAccessible::scrollToSubstring(int, int) {}

QString PasswordFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QStringList PasswordFieldAccessible::actionNames() const
{
    return {QAccessibleActionInterface::setFocusAction()};
}

void PasswordFieldAccessible::doAction(const QString& actionName)
{
    if (actionName == QAccessibleActionInterface::setFocusAction() && input() != nullptr) {
        input()->forceActiveFocus();
    }
}

QStringList PasswordFieldAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace VexloAuth
