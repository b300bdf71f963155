#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloWorkout {
class InGameViewModel;
class InGameDeviceController;
} // namespace VexloWorkout

namespace VexloWorkoutScreen {

/// The developer overlay over a ride (`DebugHud`): the power the ride records, the trainer's
/// manual target (the ERG watts of the last gear with a trainer that takes a target power, else
/// its basic resistance), the maximum-wattage picker and two manual-mode buttons that do nothing.
/// While it is shown it follows the ride's `maxWatts`: the current value, and every pick after
/// it, sends the current gear to the trainer again. Its texts follow the ride on a later turn.
/// Thread contract: main thread; its deferred work runs on `main`.
class DebugHudModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(QString deviceWattsText READ deviceWattsText NOTIFY deviceWattsTextChanged)
    /// The trainer takes a target power: the ERG value shows, else the basic resistance.
    Q_PROPERTY(bool showsErgValue READ showsErgValue NOTIFY showsErgValueChanged)
    Q_PROPERTY(QString ergValueText READ ergValueText NOTIFY ergValueTextChanged)
    Q_PROPERTY(QString basicResistanceText READ basicResistanceText NOTIFY basicResistanceTextChanged)
    /// 1000 to 4000 watts, one a watt.
    Q_PROPERTY(QStringList maxWattsOptions READ maxWattsOptions CONSTANT)
    /// The picked maximum's place in `maxWattsOptions`.
    Q_PROPERTY(int maxWattsIndex READ maxWattsIndex WRITE setMaxWattsIndex NOTIFY maxWattsIndexChanged)

public:
    DebugHudModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                  std::shared_ptr<VexloWorkout::InGameDeviceController> deviceController, QObject* parent = nullptr);
    ~DebugHudModel() override;

    [[nodiscard]] QString deviceWattsText() const { return m_values.deviceWatts; }
    [[nodiscard]] bool showsErgValue() const { return m_values.showsErgValue; }
    [[nodiscard]] QString ergValueText() const { return m_values.ergValue; }
    [[nodiscard]] QString basicResistanceText() const { return m_values.basicResistance; }
    [[nodiscard]] QStringList maxWattsOptions() const { return m_maxWattsOptions; }
    [[nodiscard]] int maxWattsIndex() const { return m_values.maxWattsIndex; }
    /// Picks a maximum; an index outside the options changes nothing.
    void setMaxWattsIndex(int index);

    /// The overlay came on screen: it follows `maxWatts` (the current gear goes out once now).
    Q_INVOKABLE void appear();
    /// The overlay left: it stops following `maxWatts`.
    Q_INVOKABLE void disappear();

signals:
    void deviceWattsTextChanged();
    void showsErgValueChanged();
    void ergValueTextChanged();
    void basicResistanceTextChanged();
    void maxWattsIndexChanged();

private:
    struct Values {
        QString deviceWatts;
        bool showsErgValue = false;
        QString ergValue;
        QString basicResistance;
        int maxWattsIndex = 0;
    };
    void refresh();

    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::shared_ptr<VexloWorkout::InGameDeviceController> m_deviceController;
    QStringList m_maxWattsOptions;
    Values m_values;
    /// The `maxWatts` subscription while shown.
    DispatchQt::QtEdge m_shown;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloWorkoutScreen
