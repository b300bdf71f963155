/*
 * Turns the ride's and the trainer's values into the texts, flag and index that the debug overlay
 * shows. A change in either source or in the ride's clock leads to refresh(), which reads a whole
 * new set and announces what differs. A pick goes the other way: setMaxWattsIndex() writes the
 * ride's maxWatts, and the new index comes back through refresh(). A second subscription lives
 * only between appear() and disappear().
 */
#include "DebugHudModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/InGameViewModel.h"
#include "WorkoutScreen/DebugHud.h"

namespace VexloWorkoutScreen {

DebugHudModel::DebugHudModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                             std::shared_ptr<VexloWorkout::InGameDeviceController> deviceController, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_deviceController(std::move(deviceController)),
      m_shown(main), m_edge(main)
{
    // Both ends are included, so option i stands for minimumMaxWatts + i; setMaxWattsIndex() and
    // refresh() convert with that same offset and depend on steps of one watt.
    for (int watts = DebugHud::minimumMaxWatts; watts <= DebugHud::maximumMaxWatts; ++watts) {
        m_maxWattsOptions.append(QString::number(watts));
    }
    m_edge.refreshOn(
        {m_viewModel->objectWillChange, m_viewModel->clock().objectWillChange, m_deviceController->objectWillChange},
        [this] { refresh(); });
    // Fills the properties now, so they hold real values before the first change arrives.
    refresh();
}

DebugHudModel::~DebugHudModel() = default;

void DebugHudModel::setMaxWattsIndex(int index)
{
    // With options from 1000 to 4000 there are 3001 entries: -1 and 3001 are dropped, 3000 is the
    // last one taken.
    if (index < 0 || index >= m_maxWattsOptions.size()) {
        return;
    }
    // Index 250 writes 1250 watts. The stored index is left alone here and follows by refresh().
    m_viewModel->maxWatts = DebugHud::minimumMaxWatts + index;
}

void DebugHudModel::appear()
{
    // Drops an earlier subscription, so a second appear() without a disappear() does not send the
    // gear twice for each value.
    m_shown.reset();
    // Each value, the current one first, sends the current gear out again; the value is unused.
    m_shown.follow<int>(m_viewModel->maxWatts.publisher(),
                        [this](const int&) { m_viewModel->currentGear = m_viewModel->currentGear.get(); });
}

void DebugHudModel::disappear()
{
    m_shown.reset();
}

void DebugHudModel::refresh()
{
    const auto& controller = *m_deviceController;
    const Values values{
        .deviceWatts = QString::fromStdString(DebugHud::deviceWattsText(m_viewModel->power())),
        .showsErgValue = controller.supportsERG(),
        .ergValue = QString::fromStdString(DebugHud::ergValueText(controller.ergManualGear.get())),
        .basicResistance = QString::fromStdString(DebugHud::basicResistanceText(controller.basicResistance.get())),
        .maxWattsIndex = m_viewModel->maxWatts.get() - DebugHud::minimumMaxWatts,
    };
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_values.deviceWatts, values.deviceWatts, &DebugHudModel::deviceWattsTextChanged);
    updates.assign(m_values.showsErgValue, values.showsErgValue, &DebugHudModel::showsErgValueChanged);
    updates.assign(m_values.ergValue, values.ergValue, &DebugHudModel::ergValueTextChanged);
    updates.assign(m_values.basicResistance, values.basicResistance, &DebugHudModel::basicResistanceTextChanged);
    updates.assign(m_values.maxWattsIndex, values.maxWattsIndex, &DebugHudModel::maxWattsIndexChanged);
}

} // namespace VexloWorkoutScreen
