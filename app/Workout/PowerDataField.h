#pragma once

#include <cstdint>

#include "VexloConstants/Color.h"
#include "Workout/DataField.h"

namespace VexloWorkout {

/// The rider's power, in percent of FTP: goal and range from the block's power range (a single
/// target p widens to 0.9 p ... 1.1 p and is scored linearly), the value the trainer's watts as a
/// whole percentage; a second is scored with the block's zone number (1 to 5) as scale.
/// Thread contract: main thread only, as `DataField`.
class PowerDataField final : public DataField {
public:
    PowerDataField(Dispatch::Scheduler& main, const InfoBlockValue& block, float userFTP);
    ~PowerDataField() override;

    Reactive::Published<std::int64_t> zone{objectWillChange, 1};
    Reactive::Published<VexloConstants::Color> colorZone{objectWillChange, {}};

    [[nodiscard]] float userFTP() const { return m_userFTP; }
    /// The value back in watts, rounded halves away from zero.
    [[nodiscard]] float watts() const;

    void updateCompliance() override;
    /// Labels the field "% FTP", connected or not.
    void setConnected(bool connected) override;
    void newBlock(const InfoBlockValue& block) override;

private:
    float m_userFTP;
};

} // namespace VexloWorkout
