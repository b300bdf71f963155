#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Workout/InfoBlockType.h"

namespace VexloWorkout {

/// Follows the workout time through the class's training blocks: `currentBlock` is the block
/// being ridden (republished every second), and ten seconds before the following block starts
/// `nextBlock` announces it for ten seconds. Both change one main-queue turn after the time that
/// caused them. A time before, between or after the blocks leaves the current block as it is.
/// Own it through a `std::shared_ptr` (its deferred work holds it weakly).
/// Thread contract: main thread only; its work runs on `main`.
class InfoBlockController final : public std::enable_shared_from_this<InfoBlockController> {
public:
    /// `blocks` must not be empty: the first one is the current block until the time selects one.
    [[nodiscard]] static std::shared_ptr<InfoBlockController>
    make(Dispatch::Scheduler& main, std::vector<InfoBlockValue> blocks, bool isPowerTraining, std::int16_t fcMax);
    ~InfoBlockController();
    InfoBlockController(const InfoBlockController&) = delete;
    InfoBlockController& operator=(const InfoBlockController&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<InfoBlockValue> currentBlock;
    Reactive::Published<std::optional<InfoBlockValue>> nextBlock{objectWillChange, std::nullopt};

    [[nodiscard]] std::int64_t currentTime() const { return m_currentTime; }
    /// Stores the workout time and selects the block for it.
    void setCurrentTime(std::int64_t seconds);
    [[nodiscard]] const std::vector<InfoBlockValue>& blocks() const { return m_blocks; }
    [[nodiscard]] bool isPowerTraining() const { return m_isPowerTraining; }
    [[nodiscard]] std::int16_t fcMax() const { return m_fcMax; }
    /// Ends the announcement timer.
    void stop();

    /// How long a following block is announced, and how early.
    static constexpr Dispatch::Duration announcement = std::chrono::seconds(10);

private:
    InfoBlockController(Dispatch::Scheduler& main, std::vector<InfoBlockValue> blocks, bool isPowerTraining,
                        std::int16_t fcMax);
    void selectBlock(std::int64_t seconds);
    void updateNextBlock(std::size_t index);
    void showNextBlock(const InfoBlockValue& block);

    Dispatch::Scheduler& m_main;
    std::vector<InfoBlockValue> m_blocks;
    bool m_isPowerTraining;
    std::int16_t m_fcMax;
    std::int64_t m_currentTime = 0;
    std::optional<Dispatch::CancellationToken> m_timerInfoBlock;
};

} // namespace VexloWorkout
