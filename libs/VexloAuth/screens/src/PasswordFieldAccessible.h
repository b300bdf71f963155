#pragma once

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QString>

class QQuickItem;

namespace VexloAuth {

/// The accessible side of the kit's password input (`PasswordTextfield`, the input of a titled
/// field). Qt Quick's own interface reports no name for an input flagged as a password edit,
/// whatever the view sets, so an assistive client meets an unnamed password text; and it reads
/// out the input's text, the typed password, not what the input shows. This one answers as Qt
/// Quick's does for a text input otherwise: named by the view's own name, or, where the view
/// leaves it empty, by the group around it (the label the titled field shows); a password text
/// while the input masks; its text what the input shows (the mask characters while it masks).
/// Thread contract: the GUI thread, as every accessible interface.
class PasswordFieldAccessible final : public QAccessibleObject,
                                      public QAccessibleTextInterface,
                                      public QAccessibleActionInterface {
public:
    explicit PasswordFieldAccessible(QQuickItem* input);

    /// Makes the interface for `object` when it is the kit's password input, else nothing (Qt's
    /// own interfaces answer). An `QAccessible::InterfaceFactory`.
    static QAccessibleInterface* create(const QString& className, QObject* object);
    /// Installs `create` ahead of Qt Quick's interfaces, once; before the inputs are first read.
    static void install();

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    /// Whether the input masks its text now (the eye button may show it).
    bool masks() const;
    /// What the input shows: the mask characters while it masks.
    QString shownText() const;
    QQuickItem* input() const;

    QPointer<QQuickItem> m_input;
};

} // namespace VexloAuth
