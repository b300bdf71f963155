#pragma once

#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickWindow;

namespace VexloShell {

/// For scripted walks: rides a class as a person does, from the main bar: the devices row, a tap
/// on the simulated trainer's and strap's rows until both are connected, the catalogue row, the
/// first class, its start button, then the loading screen, the countdown, the ride, the change to
/// the next block (once its announcement has come and gone), a pause from the in-game menu's
/// play/pause button and the ride resumed, and its end (the class video's end saves it), back to
/// the main bar, where the saved ride's summary opens and is closed; the program then quits. A
/// picture of each step goes into the folder VEXLO_RIDE names, and each step's line is printed
/// ("ride <step> <picture>"). A step that cannot be taken in time is reported on standard error
/// and the program quits with status 3.
/// Thread contract: main thread only.
class ScriptedRide : public QObject {
    Q_OBJECT

public:
    ScriptedRide(QQuickWindow& window, QString folder, QObject* parent = nullptr);

    /// None without VEXLO_RIDE.
    static std::unique_ptr<ScriptedRide> fromEnvironment(QQuickWindow& window);

    /// Takes the steps, one each time the screen allows it; a second call does nothing.
    void start();

private:
    enum class Step {
        openDevices,
        connectDevices,
        openCatalogue,
        openClass,
        startClass,
        loading,
        countdown,
        riding,
        blockChange,
        blockChanged,
        openMenu,
        pause,
        paused,
        resume,
        saving,
        ended,
        summary,
        summaryClosed,
        done
    };

    void advance();
    /// Saves the window's picture as `<name>.png` and prints the step.
    void shoot(const QString& name);
    void next(Step step);

    QPointer<QQuickWindow> m_window;
    QDir m_folder;
    Step m_step = Step::openDevices;
    bool m_started = false;
    /// The next block's announcement has been on screen: its going is the block's change.
    bool m_announced = false;
    QTimer m_poll;
    QElapsedTimer m_stepTime;
};

} // namespace VexloShell
