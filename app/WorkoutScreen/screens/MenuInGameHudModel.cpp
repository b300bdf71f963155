#include "MenuInGameHudModel.h"

#include <array>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/InGameViewModel.h"

namespace VexloWorkoutScreen {
namespace {

QList<MenuMetricItem> items(const std::vector<MenuInGameHud::Metric>& row)
{
    QList<MenuMetricItem> cells;
    for (const auto& metric : row) {
        cells.append({QString::fromStdString(metric.field), QString::fromStdString(metric.iconName),
                      QString::fromStdString(metric.value), metric.heightComponent});
    }
    return cells;
}

QList<ContextMenuEntry> items(const std::array<TvOSInGameMenu::Entry, 4>& entries)
{
    QList<ContextMenuEntry> list;
    for (const auto& entry : entries) {
        list.append({QString::fromStdString(entry.key), QString::fromStdString(entry.iconName), entry.choosable});
    }
    return list;
}

} // namespace

MenuInGameHudModel::MenuInGameHudModel(Dispatch::Scheduler& main,
                                       std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                                       std::shared_ptr<VexloWorkout::InGameDeviceController> deviceController,
                                       QString classTitle, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_deviceController(std::move(deviceController)),
      m_classTitle(std::move(classTitle)), m_edge(main)
{
    m_edge.refreshOn(
        {m_viewModel->objectWillChange, m_viewModel->clock().objectWillChange, m_deviceController->objectWillChange},
        [this] { refresh(); });
    refresh();
}

MenuInGameHudModel::~MenuInGameHudModel() = default;

MenuInGameHudModel::ErgBelow MenuInGameHudModel::ergBelow() const
{
    switch (m_controls.erg.below) {
    case MenuInGameHud::ErgSelector::Below::autoFooter:
        return ErgBelow::AutoFooter;
    case MenuInGameHud::ErgSelector::Below::noErgNotice:
        return ErgBelow::NoErgNotice;
    case MenuInGameHud::ErgSelector::Below::none:
        break;
    }
    return ErgBelow::Nothing;
}

void MenuInGameHudModel::shiftUp()
{
    if (const auto gear = MenuInGameHud::shiftUp(m_viewModel->currentGear.get())) {
        m_viewModel->currentGear = *gear;
    }
}

void MenuInGameHudModel::shiftDown()
{
    if (const auto gear = MenuInGameHud::shiftDown(m_viewModel->currentGear.get())) {
        m_viewModel->currentGear = *gear;
    }
}

void MenuInGameHudModel::setAUTOActivated(bool activated)
{
    m_deviceController->setAUTOActivated(activated);
}

void MenuInGameHudModel::toggleAUTOActivated()
{
    m_deviceController->setAUTOActivated(!m_deviceController->isAUTOActivated.get());
}

void MenuInGameHudModel::refresh()
{
    const auto& ride = *m_viewModel;
    const MenuInGameHud::Figures figures{.countDownStr = ride.countDownStr.get(),
                                         .currentTime = ride.currentTime(),
                                         .calories = ride.calories(),
                                         .isHeartRateConnected = ride.isHeartRateConnected(),
                                         .heartRate = ride.heartRate(),
                                         .distance = ride.distance(),
                                         .points = ride.points(),
                                         .intensityPoints = ride.intensityPoints(),
                                         .cadencePoints = ride.cadencePoints()};
    const auto grid = MenuInGameHud::metricsGrid(figures);
    bool metrics = false;
    for (std::size_t row = 0; row < 3; ++row) {
        auto cells = row < grid.size() ? items(grid[row]) : QList<MenuMetricItem>();
        if (cells != m_rows[row]) {
            m_rows[row] = std::move(cells);
            metrics = true;
        }
    }
    if (metrics) {
        emit metricsChanged();
    }
    const auto& device = *m_deviceController;
    const Controls controls{.currentGear = ride.currentGear.get(),
                            .showGearButtons = ride.isManualGearEnabled(),
                            .isAUTOActivated = device.isAUTOActivated.get(),
                            .erg = MenuInGameHud::ergSelector(device.supportsResistance(), device.supportsERG(),
                                                              device.isControllable(), device.isAUTOActivated.get())};
    DispatchQt::QtEdge::assign(m_controls, controls, this, &MenuInGameHudModel::controlsChanged);
    DispatchQt::QtEdge::assign(m_contextMenu,
                               items(TvOSInGameMenu::entries({.isPlaying = ride.isPlaying.get(),
                                                              .supportsResistance = device.supportsResistance(),
                                                              .supportsERG = device.supportsERG(),
                                                              .isAUTOActivated = device.isAUTOActivated.get()})),
                               this, &MenuInGameHudModel::contextMenuChanged);
}

} // namespace VexloWorkoutScreen
