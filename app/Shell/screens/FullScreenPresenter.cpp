#include "FullScreenPresenter.h"

namespace VexloShell {

FullScreenPresenter::FullScreenPresenter(const AppCoordinator& coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{}

FullScreenPresenter::~FullScreenPresenter() = default;

void FullScreenPresenter::present(const VexloScreens& item, std::optional<FixedFrame> frame)
{
    releaseScreen();
    m_item = item;
    m_frame = frame;
    m_view = QUrl();
    m_introVideo = nullptr;
    if (auto destination = m_coordinator.destinationView(item)) {
        m_view = destination->view;
        m_screen = std::move(destination->screen);
        if (destination->placeSheets) {
            destination->placeSheets(*m_screen, *this);
        }
    }
    emit itemChanged();
}

void FullScreenPresenter::dismiss()
{
    if (!m_item) {
        return;
    }
    m_item.reset();
    m_frame.reset();
    m_view = QUrl();
    m_introVideo = nullptr;
    releaseScreen();
    emit itemChanged();
}

void FullScreenPresenter::releaseScreen()
{
    if (m_screen) {
        m_retired = std::move(m_screen);
    }
}

} // namespace VexloShell
