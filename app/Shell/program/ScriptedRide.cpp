/*
 * Plays a whole ride through the window, from connecting the devices to closing the ride's
 * summary, and takes pictures on the way. start() sets a repeating timer going; each tick runs
 * advance(), which checks whether the current step's items are on screen, acts on them and calls
 * next(). The step clock restarts with each step, and the waits and time limits are measured on
 * it. A step that overruns its limit ends the program with status 3; a finished ride quits after a
 * delay.
 */
#include "ScriptedRide.h"

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "ScriptedInput.h"

namespace VexloShell {
namespace {

/// How long one step may wait; the ride itself waits for the class video's end.
constexpr qint64 stepLimit = 60'000;
// Applies to the saving and ended steps, which wait for the class to finish; the other steps get
// stepLimit.
constexpr qint64 rideLimit = 300'000;
/// Time for a screen to settle before its picture; time for the upload before quitting.
constexpr qint64 settle = 2'000;
constexpr int quitDelay = 8'000;

/// The simulated radio's trainer and heart-rate strap, as their rows name them.
bool isRideDevice(const QString& title)
{
    // The trainer may have other text around its "FTMS", while the strap's title has to match
    // exactly. Rows with other titles are left untouched.
    return title.contains(QStringLiteral("FTMS")) || title == QStringLiteral("HR");
}

} // namespace

ScriptedRide::ScriptedRide(QQuickWindow& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder))
{
    m_folder.mkpath(QStringLiteral("."));
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &ScriptedRide::advance);
}

std::unique_ptr<ScriptedRide> ScriptedRide::fromEnvironment(QQuickWindow& window)
{
    // Unset and empty both mean no walk. The returned pointer is the sole owner, as no parent is
    // passed.
    const QString folder = qEnvironmentVariable("VEXLO_RIDE");
    return folder.isEmpty() ? nullptr : std::make_unique<ScriptedRide>(window, folder);
}

void ScriptedRide::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_stepTime.start();
    m_poll.start();
}

void ScriptedRide::shoot(const QString& name)
{
    const QString file = m_folder.filePath(name + QStringLiteral(".png"));
    const bool saved = m_window->grabWindow().save(file);
    std::printf("ride %s %s\n", qPrintable(name), saved ? qPrintable(file) : "(no picture)");
    std::fflush(stdout);
}

// m_announced is left as it is, because blockChange needs what the riding step saw.
void ScriptedRide::next(Step step)
{
    m_step = step;
    m_stepTime.restart();
}

void ScriptedRide::advance()
{
    if (!m_window) {
        m_poll.stop();
        return;
    }
    auto& window = *m_window;
    const auto elapsed = m_stepTime.elapsed();
    const auto find = [&window](const char* name) { return ScriptedInput::find(window, QLatin1String(name)); };
    switch (m_step) {
    case Step::openDevices:
        if (auto* row = find("sidebarRow_devices")) {
            ScriptedInput::click(window, *row);
            next(Step::connectDevices);
        }
        break;
    // The 10 s rhythm comes from the remainder: with a 250 ms poll, a tick at 10,100 ms leaves 100
    // and taps, the next at 10,350 leaves 350 and does not. scrollIntoView() is asked first, so a
    // row out of view gets its wheel turns on ticks between taps as well, and is tapped once it
    // rests in view during a tapping tick.
    case Step::connectDevices: {
        // A row is tapped once it is found and again every 10 s until its device is connected.
        int connected = 0;
        ScriptedInput::forEach(window, QStringLiteral("deviceRow"), [&](QQuickItem& row) {
            if (!isRideDevice(row.property("title").toString())) {
                return;
            }
            // The row's own item (RowDevice) knows whether its device is connected.
            if (row.parentItem() != nullptr && row.parentItem()->property("connected").toBool()) {
                ++connected;
            } else if (ScriptedInput::scrollIntoView(window, row) && elapsed % 10'000 < m_poll.interval()) {
                ScriptedInput::click(window, row);
            }
        });
        // The count starts from zero on each tick, so both devices have to be connected at the
        // same time.
        if (connected >= 2 && elapsed > settle) {
            shoot(QStringLiteral("devices-connected"));
            next(Step::openCatalogue);
        } else if (elapsed > 3'000 && elapsed < 3'000 + m_poll.interval()) {
            // The window from 3000 to 3250 ms is one poll wide, which keeps this to about one
            // picture of the rows while they are still connecting.
            shoot(QStringLiteral("devices"));
        }
        break;
    }
    case Step::openCatalogue:
        if (auto* row = find("sidebarRow_listofclass")) {
            ScriptedInput::click(window, *row);
            next(Step::openClass);
        }
        break;
    case Step::openClass:
        if (auto* cell = find("classCell"); cell != nullptr && elapsed > settle) {
            shoot(QStringLiteral("catalogue"));
            ScriptedInput::click(window, *cell);
            next(Step::startClass);
        }
        break;
    case Step::startClass:
        // The button can be on screen before it is enabled, and a click on a disabled button would
        // start nothing, so the step waits for both.
        if (auto* button = find("startClass"); button != nullptr && button->isEnabled() && elapsed > settle) {
            shoot(QStringLiteral("detail"));
            ScriptedInput::click(window, *button);
            next(Step::loading);
        }
        break;
    case Step::loading:
        if (find("loadingLayer") != nullptr && elapsed > 2'500) {
            shoot(QStringLiteral("loading"));
            next(Step::countdown);
        }
        break;
    case Step::countdown:
        // Pictured at its second figure, as a rider sees it (the first one fades in).
        if (find("countDownView") == nullptr) {
            // Keeps the clock near zero until the countdown appears, so that the 1.5 s count from
            // its appearance and not from the end of the loading step.
            m_stepTime.restart();
        } else if (elapsed > 1'500) {
            shoot(QStringLiteral("countdown"));
            next(Step::riding);
        }
        break;
    case Step::riding:
        // The next block may be announced, and the announcement gone again, within these first 12
        // s. Remembering it lets blockChange see that the change has already happened.
        m_announced = m_announced || find("infoNextZoneView") != nullptr;
        if (elapsed > 12'000) {
            shoot(QStringLiteral("ride"));
            next(Step::blockChange);
        }
        break;
    case Step::blockChange:
        // The change is taken to be the moment an announcement seen earlier is no longer shown.
        // With none seen yet, the step goes on waiting.
        if (find("infoNextZoneView") != nullptr) {
            m_announced = true;
        } else if (m_announced) {
            next(Step::blockChanged);
        }
        break;
    case Step::blockChanged:
        // The new block's figures and colours have settled.
        if (elapsed > 1'500) {
            shoot(QStringLiteral("block-change"));
            next(Step::openMenu);
        }
        break;
    case Step::openMenu:
        if (auto* toggle = find("subHudToggle")) {
            ScriptedInput::click(window, *toggle);
            next(Step::pause);
        }
        break;
    case Step::pause:
        if (auto* button = find("playAndPauseButton"); button != nullptr && elapsed > 1'000) {
            ScriptedInput::click(window, *button);
            next(Step::paused);
        }
        break;
    case Step::paused:
        // The same button pauses and resumes, so the picture has to come before this click.
        if (auto* button = find("playAndPauseButton"); button != nullptr && elapsed > settle) {
            shoot(QStringLiteral("paused"));
            ScriptedInput::click(window, *button);
            next(Step::resume);
        }
        break;
    case Step::resume:
        if (auto* toggle = find("subHudToggle"); toggle != nullptr && elapsed > 1'000) {
            ScriptedInput::click(window, *toggle);
            next(Step::saving);
        }
        break;
    case Step::saving:
        // The uploading panel may come and go between two ticks. The main bar showing without the
        // player then stands for the same point, and the walk goes on without a "saving" picture.
        if (find("uploadingPanel") != nullptr) {
            shoot(QStringLiteral("saving"));
            next(Step::ended);
        } else if (find("mainBar") != nullptr && find("loadPlayer") == nullptr) {
            next(Step::ended);
        }
        break;
    case Step::ended:
        // Pictured at once: the saved ride's summary opens over the main bar a second later.
        if (find("loadPlayer") == nullptr && find("mainBar") != nullptr) {
            shoot(QStringLiteral("ended"));
            next(Step::summary);
        }
        break;
    case Step::summary:
        if (find("activitySummary") != nullptr && elapsed > settle) {
            shoot(QStringLiteral("summary"));
            // Without a Close button the walk still moves on; summaryClosed then waits for the
            // summary to go.
            if (auto* close = find("activitySummaryClose")) {
                ScriptedInput::click(window, *close);
            }
            next(Step::summaryClosed);
        }
        break;
    case Step::summaryClosed:
        if (find("activitySummary") == nullptr && elapsed > 1'000) {
            shoot(QStringLiteral("summary-closed"));
            // Setting done first keeps the limit check below from applying. The poll stops here,
            // and a separate timer tied to the application quits it 8 s later.
            next(Step::done);
            std::puts("ride walk: ridden");
            std::fflush(stdout);
            m_poll.stop();
            QTimer::singleShot(quitDelay, qApp, [] { QCoreApplication::quit(); });
        }
        break;
    case Step::done:
        break;
    }
    // Both the step and the clock are read after the switch, so a step that has just begun is held
    // to its own limit: 300 s for saving and ended, 60 s otherwise.
    const auto limit = m_step == Step::saving || m_step == Step::ended ? rideLimit : stepLimit;
    if (m_step != Step::done && m_stepTime.elapsed() > limit) {
        std::fprintf(stderr, "ride walk: step %d could not be taken\n", static_cast<int>(m_step));
        shoot(QStringLiteral("failed"));
        m_poll.stop();
        QCoreApplication::exit(3);
    }
}

} // namespace VexloShell
