#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace VexloShell {

/// For scripted walks: what a screen reader and a keyboard user find on the window as it is now.
/// `unnamedControls` lists every visible control a person presses or types into (buttons, text
/// inputs, anything reached with Tab) whose accessible name is empty; `tabOrder` follows the
/// keyboard focus chain from the window's first item until it comes round. Each control is
/// named by its objectName, else its accessible name, else its type.
/// Thread contract: main thread only.
class AccessibilityAudit {
public:
    explicit AccessibilityAudit(QQuickWindow& window);

    [[nodiscard]] QStringList unnamedControls() const;
    [[nodiscard]] QStringList tabOrder() const;

    /// Prints "a11y-unnamed <stage> <control>" for each unnamed control and
    /// "tab-order <stage> <control> > <control> ..." on standard output.
    void print(const QString& stage) const;

    [[nodiscard]] static QString accessibleName(QQuickItem& item);
    [[nodiscard]] static QString label(QQuickItem& item);

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace VexloShell
