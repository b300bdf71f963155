#include "FullScreenPresenter.h"

#include <utility>
#include <variant>

#include <QQmlEngine>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloShell {

FullScreenPresenter::FullScreenPresenter(const AppCoordinator& coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{}

FullScreenPresenter::~FullScreenPresenter() = default;

void FullScreenPresenter::present(const VexloScreens& item, std::optional<FixedFrame> frame, EmptyPick emptyPick)
{
    dismissAbove();
    const bool hadScreen = releaseScreen();
    const bool replaced = m_item.has_value();
    m_item = item;
    Shown shown;
    shown.open = true;
    shown.coversWindow = !frame && std::holds_alternative<VexloScreens::DetailActivity>(item.destination());
    shown.fixedWidth = frame ? frame->width : 0;
    shown.fixedHeight = frame ? frame->height : 0;
    m_placedIntroVideo = nullptr;
    if (auto destination = m_coordinator.destinationView(item)) {
        shown.view = destination->view;
        m_screen = std::move(destination->screen);
        if (destination->placeSheets) {
            destination->placeSheets(*m_screen, *this);
        }
    }
    shown.introVideo = std::exchange(m_placedIntroVideo, nullptr);
    // The pick replaced hears of it once this one is in place.
    auto left = std::exchange(m_emptyPick, std::move(emptyPick));
    show(shown, hadScreen || m_screen);
    if (replaced && left) {
        left();
    }
}

void FullScreenPresenter::dismiss()
{
    dismissAbove();
    if (!m_item) {
        return;
    }
    m_item.reset();
    const bool hadScreen = releaseScreen();
    show({}, hadScreen);
    pickLeft();
}

FullScreenPresenter& FullScreenPresenter::sheetsAbove()
{
    if (!m_above) {
        m_above = std::make_unique<FullScreenPresenter>(m_coordinator);
        QQmlEngine::setObjectOwnership(m_above.get(), QQmlEngine::CppOwnership);
        emit aboveChanged();
    }
    return *m_above;
}

void FullScreenPresenter::dismissAbove()
{
    if (m_above) {
        m_above->dismiss();
    }
}

void FullScreenPresenter::pickLeft()
{
    if (auto left = std::exchange(m_emptyPick, nullptr)) {
        left();
    }
}

void FullScreenPresenter::show(const Shown& shown, bool screenReplaced)
{
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_shown.open, shown.open, &FullScreenPresenter::openChanged);
        updates.assign(m_shown.view, shown.view, &FullScreenPresenter::viewChanged);
        updates.assign(m_shown.introVideo, shown.introVideo, &FullScreenPresenter::introVideoChanged);
        updates.assign(m_shown.coversWindow, shown.coversWindow, &FullScreenPresenter::coversWindowChanged);
        updates.assign(m_shown.fixedWidth, shown.fixedWidth, &FullScreenPresenter::fixedWidthChanged);
        updates.assign(m_shown.fixedHeight, shown.fixedHeight, &FullScreenPresenter::fixedHeightChanged);
        // Every screen is a new one: a change of screen is announced with the rest.
        if (screenReplaced) {
            emit screenChanged();
        }
    }
    emit itemChanged();
}

bool FullScreenPresenter::releaseScreen()
{
    if (!m_screen) {
        return false;
    }
    m_retired = std::move(m_screen);
    return true;
}

} // namespace VexloShell
