#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "FullScreenPresenter.h"

namespace VexloShell {

/// Shows the screen a start gate asks for (the device list, the questionnaire) in the shell's
/// sheet, for any screen that starts a class (the class detail, the dashboard: a `shownScreen`
/// of "listDevices", "parq" or empty, its `shownScreenChanged` signal and `sheetClosed`), and tells
/// the screen once that sheet goes, however it goes (its Close, Escape, another pick in its
/// place), so that the gate's request clears. A request taken back empties the sheet it opened;
/// the shell's own sheets are left alone. Made as a child of the screen, it goes with it. The
/// questionnaire opens as the coordinator builds it (a sheet with only a Close button until its
/// screen is a destination).
/// Thread contract: main thread only.
class DetailSheets : public QObject {
public:
    template <class Screen>
    DetailSheets(Screen& screen, FullScreenPresenter& presenter)
        : QObject(&screen), m_presenter(&presenter),
          m_shownScreen([guard = QPointer<Screen>(&screen)] { return guard ? guard->shownScreen() : QString(); }),
          m_sheetClosed([guard = QPointer<Screen>(&screen)] {
              if (guard) {
                  guard->sheetClosed();
              }
          })
    {
        connect(&screen, &Screen::shownScreenChanged, this, &DetailSheets::followRequest);
        connect(&presenter, &FullScreenPresenter::itemChanged, this, &DetailSheets::followSheet);
        followRequest();
    }

private:
    /// The screen's request changed: present it, or empty the sheet presented for it.
    void followRequest();
    /// The sheet changed: when the one presented for the screen went, the screen hears of it.
    void followSheet();

    QPointer<FullScreenPresenter> m_presenter;
    std::function<QString()> m_shownScreen;
    std::function<void()> m_sheetClosed;
    /// What the screen's sheet shows while it is up.
    std::optional<VexloScreens> m_presented;
};

} // namespace VexloShell
