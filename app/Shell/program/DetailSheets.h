#pragma once

#include <optional>

#include <QObject>
#include <QPointer>

#include "DetailScreenModel.h"
#include "FullScreenPresenter.h"

namespace VexloShell {

/// Shows the screen a class detail's start gate asks for (the device list, the questionnaire)
/// in the shell's sheet, and tells the detail once that sheet goes, however it goes (its Close,
/// Escape, another pick in its place), so that the gate's request clears. A request taken back
/// empties the sheet it opened; the shell's own sheets are left alone. Made as a child of the
/// detail, it goes with it.
/// Thread contract: main thread only.
class DetailSheets : public QObject {
public:
    DetailSheets(VexloCatalogue::DetailScreenModel& detail, FullScreenPresenter& presenter);

private:
    /// The detail's request changed: present it, or empty the sheet presented for it.
    void followRequest();
    /// The sheet changed: when the one presented for the detail went, the detail hears of it.
    void followSheet();

    QPointer<VexloCatalogue::DetailScreenModel> m_detail;
    QPointer<FullScreenPresenter> m_presenter;
    /// What the detail's sheet shows while it is up.
    std::optional<VexloScreens> m_presented;
};

} // namespace VexloShell
