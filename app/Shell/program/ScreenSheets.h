#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Components/Sheet.h"
#include "FullScreenPresenter.h"
#include "Shell/VexloScreens.h"

namespace VexloShell {

/// The destination of the screen a screen asks for; none when it asks for none.
[[nodiscard]] inline std::optional<VexloScreens>
sheetDestinationOf(const std::optional<VexloComponents::Sheet>& shownScreen)
{
    if (!shownScreen) {
        return std::nullopt;
    }
    switch (*shownScreen) {
    case VexloComponents::Sheet::listDevices:
        return VexloScreens::ListDevices{};
    case VexloComponents::Sheet::parq:
        return VexloScreens::Parq{};
    }
    return std::nullopt;
}

/// Shows the screen another screen asks for (a class detail's start gate, the workout's in-game
/// menu: the device list, the questionnaire) in the shell's sheet, and tells the asking screen
/// once that sheet goes, however it goes (its Close, Escape, another pick in its place), so that
/// its request clears. A request taken back empties the sheet it opened; the shell's own sheets
/// are left alone. Made as a child of the asking screen, it goes with it.
/// `Screen` has `std::optional<VexloComponents::Sheet> shownScreen()`, the signal `shownScreenChanged()` and
/// `sheetClosed()`. Thread contract: main thread only.
template <class Screen>
class ScreenSheets : public QObject {
public:
    ScreenSheets(Screen& screen, FullScreenPresenter& presenter)
        : QObject(&screen), m_screen(&screen), m_presenter(&presenter)
    {
        connect(&screen, &Screen::shownScreenChanged, this, &ScreenSheets::followRequest);
        connect(&presenter, &FullScreenPresenter::itemChanged, this, &ScreenSheets::followSheet);
        followRequest();
    }

private:
    /// The screen's request changed: present it, or empty the sheet presented for it.
    void followRequest()
    {
        if (!m_screen || !m_presenter) {
            return;
        }
        auto wanted = sheetDestinationOf(m_screen->shownScreen());
        if (wanted == m_presented) {
            return;
        }
        if (!wanted) {
            // Taken back: the sheet goes without telling the screen what it already knows.
            m_presented.reset();
            m_presenter->dismiss();
            return;
        }
        m_presented = wanted;
        m_presenter->present(*wanted);
    }

    /// The sheet changed: when the one presented for the screen went, the screen hears of it.
    void followSheet()
    {
        if (!m_presented || !m_presenter) {
            return;
        }
        if (m_presenter->isOpen() && m_presenter->item() == m_presented) {
            return;
        }
        m_presented.reset();
        if (m_screen) {
            m_screen->sheetClosed();
        }
    }

    QPointer<Screen> m_screen;
    QPointer<FullScreenPresenter> m_presenter;
    /// What the screen's sheet shows while it is up.
    std::optional<VexloScreens> m_presented;
};

} // namespace VexloShell
