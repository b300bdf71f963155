#include "MenuInGameHudModel.h"

#include <array>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/PropertyUpdates.h"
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

MenuInGameHudModel::ErgBelow MenuInGameHudModel::ergBelowOf(const MenuInGameHud::ErgSelector& erg)
{
    switch (erg.below) {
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
    DispatchQt::PropertyUpdates updates(this);
    constexpr std::array rowsChanged{&MenuInGameHudModel::timeMetricsChanged, &MenuInGameHudModel::energyMetricsChanged,
                                     &MenuInGameHudModel::pointsMetricsChanged};
    for (std::size_t row = 0; row < rowsChanged.size(); ++row) {
        updates.assign(m_rows[row], row < grid.size() ? items(grid[row]) : QList<MenuMetricItem>(), rowsChanged[row]);
    }
    const auto& device = *m_deviceController;
    const Controls controls{.currentGear = ride.currentGear.get(),
                            .showGearButtons = ride.isManualGearEnabled(),
                            .isAUTOActivated = device.isAUTOActivated.get(),
                            .erg = MenuInGameHud::ergSelector(device.supportsResistance(), device.supportsERG(),
                                                              device.isControllable(), device.isAUTOActivated.get())};
    updates.assign(m_controls.currentGear, controls.currentGear, &MenuInGameHudModel::currentGearChanged);
    updates.assign(m_controls.showGearButtons, controls.showGearButtons, &MenuInGameHudModel::showGearButtonsChanged);
    updates.assign(m_controls.isAUTOActivated, controls.isAUTOActivated, &MenuInGameHudModel::isAUTOActivatedChanged);
    updates.assign(m_controls.erg.enabled, controls.erg.enabled, &MenuInGameHudModel::ergEnabledChanged);
    updates.assign(m_controls.erg.fullOpacity, controls.erg.fullOpacity, &MenuInGameHudModel::ergFullOpacityChanged);
    m_controls.erg = controls.erg;
    updates.assign(m_ergBelow, ergBelowOf(controls.erg), &MenuInGameHudModel::ergBelowChanged);
    updates.assign(m_contextMenu,
                   items(TvOSInGameMenu::entries({.isPlaying = ride.isPlaying.get(),
                                                  .supportsResistance = device.supportsResistance(),
                                                  .supportsERG = device.supportsERG(),
                                                  .isAUTOActivated = device.isAUTOActivated.get()})),
                   &MenuInGameHudModel::contextMenuChanged);
}

} // namespace VexloWorkoutScreen
