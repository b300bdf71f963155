#include "DetailSheets.h"

#include <utility>

namespace VexloShell {
namespace {

/// The destination of a screen's `shownScreen`; none for an empty one.
std::optional<VexloScreens> destinationOf(const QString& shownScreen)
{
    if (shownScreen == QStringLiteral("listDevices")) {
        return VexloScreens::ListDevices{};
    }
    if (shownScreen == QStringLiteral("parq")) {
        return VexloScreens::Parq{};
    }
    return std::nullopt;
}

} // namespace

void DetailSheets::followRequest()
{
    if (!m_presenter) {
        return;
    }
    auto wanted = destinationOf(m_shownScreen());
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

void DetailSheets::followSheet()
{
    if (!m_presented || !m_presenter) {
        return;
    }
    if (m_presenter->isOpen() && m_presenter->item() == m_presented) {
        return;
    }
    m_presented.reset();
    m_sheetClosed();
}

} // namespace VexloShell
