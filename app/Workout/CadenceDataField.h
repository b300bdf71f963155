#pragma once

#include "Workout/DataField.h"

namespace VexloWorkout {

/// The rider's cadence, rpm: range from the block's cadence targets (40...120 without a range; a
/// single target c widens to ±c/10 and is scored linearly), goal their midpoint, scale 1.
/// `rpm` is half a pedal revolution at the goal cadence, seconds, published only when it changes.
/// Thread contract: main thread only, as `DataField`.
class CadenceDataField final : public DataField {
public:
    CadenceDataField(Dispatch::Scheduler& main, const InfoBlockValue& block);
    ~CadenceDataField() override;

    Reactive::Published<double> rpm{objectWillChange, 0.0};

    /// Labels the field "GOAL" while no cadence source is connected, else with the empty text.
    void setConnected(bool connected) override;
    void newBlock(const InfoBlockValue& block) override;
};

} // namespace VexloWorkout
