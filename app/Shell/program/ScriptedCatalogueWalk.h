#pragma once

#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickItem;
class QQuickWindow;

namespace VexloShell {

/// For scripted walks: the catalogue as a rider browses it, from the main bar: the catalogue
/// row, the class grid scrolled down until its third page has arrived, the filters sheet, the
/// first filter chip (an active filter), the sheet closed, the first class's detail, its
/// readiness button (the device list in the shell's sheet), that sheet closed with its own
/// Close button and asked for again, so that its closing is known to have cleared the request;
/// the program then quits. A picture of each step goes into the folder VEXLO_CATALOGUE_WALK
/// names, and each step's line is printed ("catalogue <step> <picture>"). A step that cannot be
/// taken in time is reported on standard error and the program quits with status 3.
/// Thread contract: main thread only.
class ScriptedCatalogueWalk : public QObject {
public:
    ScriptedCatalogueWalk(QQuickWindow& window, QString folder, QObject* parent = nullptr);

    /// None without VEXLO_CATALOGUE_WALK.
    static std::unique_ptr<ScriptedCatalogueWalk> fromEnvironment(QQuickWindow& window);

    /// Takes the steps, one each time the screen allows it; a second call does nothing.
    void start();

private:
    enum class Step {
        openCatalogue,
        scrollToPage3,
        openFilters,
        pickFilter,
        closeFilters,
        openClass,
        openDevices,
        closeDevices,
        reopenDevices,
        closeAgain,
        done
    };

    void advance();
    /// Saves the window's picture as `<name>.png` and prints the step.
    void shoot(const QString& name);
    void next(Step step);
    /// The device list's Close button in the shell's sheet, if the sheet shows it.
    [[nodiscard]] QQuickItem* sheetCloseButton() const;

    QPointer<QQuickWindow> m_window;
    QDir m_folder;
    Step m_step = Step::openCatalogue;
    bool m_started = false;
    QTimer m_poll;
    QElapsedTimer m_stepTime;
    /// When the step's screen was first ready (the step's time), -1 while it is not.
    qint64 m_readyAt = -1;
};

} // namespace VexloShell
