#pragma once

#include <memory>

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace VexloShell {

/// For scripted walks: opens one of the window's menus once the main bar has been recorded,
/// saves a picture of it ("menu-<name>.png" in the stages' folder) and prints its entries
/// ("menu <name>: first | - | second", "-" for a separator). The program makes one when
/// VEXLO_OPEN_MENU names a menu ("file", "view", "help") beside VEXLO_SCREENSHOTS.
/// Thread contract: main thread only.
class ScriptedMenu : public QObject {
    Q_OBJECT

public:
    ScriptedMenu(QQuickWindow& window, QString menu, QString folder, QObject* parent = nullptr);

    /// None without VEXLO_OPEN_MENU.
    static std::unique_ptr<ScriptedMenu> fromEnvironment(QQuickWindow& window, const QString& folder);

    /// Opens the menu, then records it once it has appeared.
    void start();

signals:
    /// The menu's picture and entries are out.
    void recorded();

private:
    void record();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_title;
    QString m_menu;
    QDir m_folder;
};

} // namespace VexloShell
