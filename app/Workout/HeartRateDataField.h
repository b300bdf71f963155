#pragma once

#include <cstdint>

#include "VexloConstants/Color.h"
#include "Workout/DataField.h"

namespace VexloWorkout {

/// The rider's heart rate, beats a minute: range from the block's pulse range in percent of
/// `fcMax` (a single target widens to ±10 % and is scored linearly), scored with the block's zone
/// number as scale.
/// Thread contract: main thread only, as `DataField`.
class HeartRateDataField final : public DataField {
public:
    HeartRateDataField(Dispatch::Scheduler& main, const InfoBlockValue& block, float fcMax);
    ~HeartRateDataField() override;

    Reactive::Published<std::int64_t> zone{objectWillChange, 1};
    Reactive::Published<VexloConstants::Color> colorZone{objectWillChange, {}};

    [[nodiscard]] float fcMax() const { return m_fcMax; }
    /// One percent of the maximum heart rate.
    [[nodiscard]] float onePercent() const { return m_fcMax / 100.0f; }

    void updateCompliance() override;
    void newBlock(const InfoBlockValue& block) override;

private:
    float m_fcMax;
};

} // namespace VexloWorkout
