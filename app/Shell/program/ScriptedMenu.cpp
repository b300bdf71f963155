/*
 * Opens one menu by invoking its title's clicked signal, gives it time to appear, then saves a
 * picture and prints its entries. start() leads to record() through a single-shot timer, and
 * recorded() tells a listener that it may go on.
 */
#include "ScriptedMenu.h"

#include <cstdio>
#include <utility>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>

#include "ScriptedInput.h"

namespace VexloShell {

namespace {
/// Time for the menu's opening transition to end.
constexpr int settle = 800;
} // namespace

ScriptedMenu::ScriptedMenu(QQuickWindow& window, QString menu, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_menu(std::move(menu)), m_folder(std::move(folder))
{}

std::unique_ptr<ScriptedMenu> ScriptedMenu::fromEnvironment(QQuickWindow& window, const QString& folder)
{
    const QString menu = qEnvironmentVariable("VEXLO_OPEN_MENU");
    if (menu.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<ScriptedMenu>(window, menu, folder);
}

void ScriptedMenu::start()
{
    auto* title = m_window ? ScriptedInput::find(*m_window, QStringLiteral("menu_menu_") + m_menu) : nullptr;
    if (title == nullptr) {
        std::fprintf(stderr, "scripted menu: no menu %s\n", qPrintable(m_menu));
        // Sent for an unknown menu too, so that whoever waits for the signal is not held up.
        emit recorded();
        return;
    }
    // Held through a QPointer, as the title may be destroyed before the timer fires.
    m_title = title;
    QMetaObject::invokeMethod(title, "clicked");
    QTimer::singleShot(settle, this, &ScriptedMenu::record);
}

void ScriptedMenu::record()
{
    if (!m_window) {
        return;
    }
    QStringList entries;
    if (auto* menu = m_title ? m_title->property("menu").value<QObject*>() : nullptr) {
        const int count = menu->property("count").toInt();
        for (int index = 0; index < count; ++index) {
            // Stays null when itemAt() yields no item. That prints as "-", as does an item without
            // text: File, a separator and Quit give "File | - | Quit".
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            const QString text = item != nullptr ? item->property("text").toString() : QString();
            entries.append(text.isEmpty() ? QStringLiteral("-") : text);
        }
    }
    const QString file = m_folder.filePath(QStringLiteral("menu-") + m_menu + QStringLiteral(".png"));
    m_window->grabWindow().save(file);
    std::printf("menu %s: %s\n", qPrintable(m_menu), qPrintable(entries.join(QStringLiteral(" | "))));
    std::fflush(stdout);
    emit recorded();
}

} // namespace VexloShell
