/*
 * Drives the catalogue's screens with mouse events and takes pictures of them, as a state machine
 * run by a repeating timer. After start(), each tick calls advance(), which looks for the items
 * the current step needs; once they are there and have had time to settle, it takes a picture,
 * clicks and moves on through next(). A step whose items are missing waits for a later tick. The
 * step clock restarts with each step and serves both the settling waits and the time limit, which
 * ends the program with status 3.
 */
#include "ScriptedCatalogueWalk.h"

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "ScriptedInput.h"

namespace VexloShell {
namespace {

/// How long one step may wait.
constexpr qint64 stepLimit = 60'000;
/// Time for a screen to settle (pictures arrive, transitions end) before its picture.
constexpr qint64 settle = 2'000;
/// Classes shown once the third page of 20 has arrived.
constexpr int thirdPage = 41;

} // namespace

ScriptedCatalogueWalk::ScriptedCatalogueWalk(QQuickWindow& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder))
{
    // The path "." stands for the folder itself, so this creates it with any missing parents;
    // saving a picture does not create folders.
    m_folder.mkpath(QStringLiteral("."));
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &ScriptedCatalogueWalk::advance);
}

std::unique_ptr<ScriptedCatalogueWalk> ScriptedCatalogueWalk::fromEnvironment(QQuickWindow& window)
{
    // Unset and empty are treated alike. The walk gets no QObject parent, so the returned pointer
    // is its sole owner.
    const QString folder = qEnvironmentVariable("VEXLO_CATALOGUE_WALK");
    return folder.isEmpty() ? nullptr : std::make_unique<ScriptedCatalogueWalk>(window, folder);
}

void ScriptedCatalogueWalk::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_stepTime.start();
    m_poll.start();
}

void ScriptedCatalogueWalk::shoot(const QString& name)
{
    ScriptedInput::savePicture(*m_window, m_folder, "catalogue", name);
}

// Forgets when the last step's screen was ready as well as restarting the clock: m_readyAt is a
// time on that clock and would mean nothing after the restart.
void ScriptedCatalogueWalk::next(Step step)
{
    m_step = step;
    m_readyAt = -1;
    m_stepTime.restart();
}

QQuickItem* ScriptedCatalogueWalk::sheetCloseButton() const
{
    // find() skips hidden items but findChild() does not, so the button's own visibility is
    // checked too.
    auto* devices = ScriptedInput::find(*m_window, QStringLiteral("listDevices"));
    auto* button = devices != nullptr ? devices->findChild<QQuickItem*>(QStringLiteral("closeButton")) : nullptr;
    return button != nullptr && button->isVisible() ? button : nullptr;
}

void ScriptedCatalogueWalk::advance()
{
    if (!m_window) {
        m_poll.stop();
        return;
    }
    auto& window = *m_window;
    const auto elapsed = m_stepTime.elapsed();
    const auto find = [&window](const char* name) { return ScriptedInput::find(window, QLatin1String(name)); };
    switch (m_step) {
    case Step::openCatalogue:
        if (auto* row = find("sidebarRow_listofclass")) {
            ScriptedInput::click(window, *row);
            next(Step::scrollToPage3);
        }
        break;
    case Step::scrollToPage3:
        // As a rider drags the grid to its end again and again: each new last cell asks for the
        // next page.
        if (auto* grid = find("classGrid"); grid != nullptr && find("classCell") != nullptr) {
            // A count under 41 scrolls to the end again and clears the ready time; the first tick
            // at 41 or more notes it. If that is at 5000 ms, the picture comes at the first tick
            // past 7000 ms.
            if (grid->property("count").toInt() < thirdPage) {
                QMetaObject::invokeMethod(grid, "positionViewAtEnd");
                m_readyAt = -1;
            } else if (m_readyAt < 0) {
                m_readyAt = elapsed;
            } else if (elapsed - m_readyAt > settle) {
                shoot(QStringLiteral("catalogue-page3"));
                next(Step::openFilters);
            }
        }
        break;
    case Step::openFilters:
        if (auto* button = find("filtersButton")) {
            ScriptedInput::click(window, *button);
            next(Step::pickFilter);
        }
        break;
    case Step::pickFilter:
        if (auto* chip = find("filterChip"); chip != nullptr && elapsed > settle) {
            shoot(QStringLiteral("filters"));
            ScriptedInput::click(window, *chip);
            next(Step::closeFilters);
        }
        break;
    case Step::closeFilters:
        if (auto* close = find("closeFilters"); close != nullptr && elapsed > settle) {
            shoot(QStringLiteral("filters-chosen"));
            ScriptedInput::click(window, *close);
            // The filtered classes from their top, where a rider picks one.
            if (auto* grid = find("classGrid")) {
                QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
            }
            next(Step::openClass);
        }
        break;
    case Step::openClass:
        // The filters sheet has to be gone first, or the click meant for a cell could land on the
        // sheet covering it.
        if (find("filtersSheet") == nullptr && find("activeFilterChip") != nullptr && elapsed > settle) {
            if (auto* cell = find("classCell")) {
                shoot(QStringLiteral("filter-active"));
                ScriptedInput::click(window, *cell);
                next(Step::openDevices);
            }
        }
        break;
    case Step::openDevices:
        if (auto* button = find("popupSemaphoreButton");
            button != nullptr && find("detailMediaItemView") != nullptr && elapsed > settle) {
            shoot(QStringLiteral("detail"));
            ScriptedInput::click(window, *button);
            next(Step::closeDevices);
        }
        break;
    case Step::closeDevices:
    case Step::closeAgain:
        if (auto* close = sheetCloseButton(); close != nullptr && elapsed > settle) {
            // Both closings share this code: the first takes a picture and leads to reopenDevices,
            // the second goes straight to done.
            if (m_step == Step::closeDevices) {
                shoot(QStringLiteral("detail-devices"));
            }
            ScriptedInput::click(window, *close);
            next(m_step == Step::closeDevices ? Step::reopenDevices : Step::done);
        }
        break;
    case Step::reopenDevices:
        // The sheet went and the request with it: the button asks for the list again.
        if (auto* button = find("popupSemaphoreButton");
            button != nullptr && find("listDevices") == nullptr && elapsed > settle) {
            shoot(QStringLiteral("detail-devices-closed"));
            ScriptedInput::click(window, *button);
            next(Step::closeAgain);
        }
        break;
    case Step::done:
        // Waits for the second closing to show on screen: the list gone, the class's detail still
        // there.
        if (find("listDevices") == nullptr && find("detailMediaItemView") != nullptr) {
            std::puts("catalogue walk: done");
            std::fflush(stdout);
            m_poll.stop();
            QCoreApplication::quit();
            return;
        }
        break;
    }
    // The clock is read again because next() may have restarted it: a step taken at 60,100 ms
    // passes, although elapsed is over the limit.
    if (m_stepTime.elapsed() > stepLimit) {
        std::fprintf(stderr, "catalogue walk: step %d could not be taken\n", static_cast<int>(m_step));
        shoot(QStringLiteral("failed"));
        m_poll.stop();
        QCoreApplication::exit(3);
    }
}

} // namespace VexloShell
