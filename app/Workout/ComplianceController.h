#pragma once

#include <cstdint>
#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Workout/CadenceDataField.h"
#include "Workout/HeartRateDataField.h"
#include "Workout/PowerDataField.h"

namespace VexloWorkout {

/// Scores the rider's compliance with the class: each workout second scores the cadence field,
/// then the intensity field (power in a power class, else heart rate), and publishes their points
/// and total. A class is scored on heart rate only when, at creation, a heart-rate source and no
/// power source is connected; the choice holds for the whole ride. The total is recomputed from
/// the records' stored points when either announces, so a field's newest second enters `points`
/// at the next announcement (announce-before-store).
/// Thread contract: main thread only; seconds are delivered on the main queue.
class ComplianceController final : public std::enable_shared_from_this<ComplianceController> {
public:
    ComplianceController(Dispatch::Scheduler& main, std::shared_ptr<CadenceDataField> cadenceDataField,
                         std::shared_ptr<PowerDataField> powerDataField,
                         std::shared_ptr<HeartRateDataField> heartRateDataField, bool powerConnected,
                         bool heartRateConnected);
    ~ComplianceController();

    /// Power when a power source is connected; else power exactly when no heart-rate source is.
    [[nodiscard]] static bool decidePowerTraining(bool powerConnected, bool heartRateConnected);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<float> cadencePoints{objectWillChange, 0.0f};
    Reactive::Published<float> intensityPoints{objectWillChange, 0.0f};
    Reactive::Published<float> points{objectWillChange, 0.0f};
    /// True while the points flourish is to be shown: the total is at least 50 and less than one
    /// point above a whole multiple of 50 (50 up to 51, 100 up to 101, ...). Recomputed with each
    /// new total, stored only when it changes.
    Reactive::Published<bool> presentationPointsAnimation{objectWillChange, false};

    /// The flourish rule for a points total.
    [[nodiscard]] static bool showsPointsAnimation(float total);

    [[nodiscard]] bool isPowerTraining() const { return m_isPowerTraining; }
    [[nodiscard]] const std::shared_ptr<CadenceDataField>& cadenceDataField() const { return m_cadenceDataField; }
    [[nodiscard]] const std::shared_ptr<PowerDataField>& powerDataField() const { return m_powerDataField; }
    [[nodiscard]] const std::shared_ptr<HeartRateDataField>& heartRateDataField() const { return m_heartRateDataField; }
    /// The power field in a power class, else the heart-rate field.
    [[nodiscard]] std::shared_ptr<DataField> intensityDataField() const;

    /// Starts the cadence and intensity fields and follows their points.
    void start();
    /// Scores each workout second of `seconds` (delivered on the main queue).
    void subscribeTime(const Reactive::AnyPublisher<std::int64_t, Reactive::Never>& seconds);
    /// Hands a new block to the intensity, cadence and heart-rate fields, in that order.
    void newBlock(const InfoBlockValue& block);
    /// Stops the three fields and ends every subscription; the points keep their values.
    void stop();

private:
    void recomputeTotal();

    Dispatch::Scheduler& m_main;
    std::shared_ptr<CadenceDataField> m_cadenceDataField;
    std::shared_ptr<PowerDataField> m_powerDataField;
    std::shared_ptr<HeartRateDataField> m_heartRateDataField;
    bool m_isPowerTraining;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloWorkout
