/*
 * Maps the workout time to a training block and announces the one after it. `setCurrentTime` picks
 * the first block holding that second and queues a turn that publishes it; that turn may queue
 * another, which shows the following block and starts the timer that clears it. The queued turns
 * share `m_currentTime` and read its latest value.
 */
#include "Workout/InfoBlockController.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"

namespace VexloWorkout {

std::shared_ptr<InfoBlockController> InfoBlockController::make(Dispatch::Scheduler& main,
                                                               std::vector<InfoBlockValue> blocks, bool isPowerTraining,
                                                               std::int16_t fcMax)
{
    if (blocks.empty()) {
        throw std::invalid_argument("A class needs at least one training block");
    }
    std::shared_ptr<InfoBlockController> controller(
        new InfoBlockController(main, std::move(blocks), isPowerTraining, fcMax));
    // Done after the `shared_ptr` exists, because the queued work needs a valid `weak_from_this`.
    controller->selectBlock(0);
    return controller;
}

// `currentBlock` copies the first block before `blocks` is moved from, which holds because it is
// declared ahead of `m_blocks`.
InfoBlockController::InfoBlockController(Dispatch::Scheduler& main, std::vector<InfoBlockValue> blocks,
                                         bool isPowerTraining, std::int16_t fcMax)
    : currentBlock(objectWillChange, blocks.front()), m_main(main), m_blocks(std::move(blocks)),
      m_isPowerTraining(isPowerTraining), m_fcMax(fcMax)
{}

InfoBlockController::~InfoBlockController()
{
    stop();
    LogCentral::Logger::debug("Deinit InfoBlockController", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void InfoBlockController::setCurrentTime(std::int64_t seconds)
{
    m_currentTime = seconds;
    selectBlock(seconds);
}

// Leaves `nextBlock` as it is: an announcement showing at this moment stays, since only the timer
// clears it.
void InfoBlockController::stop()
{
    if (m_timerInfoBlock) {
        m_timerInfoBlock->cancel();
        m_timerInfoBlock.reset();
    }
}

void InfoBlockController::selectBlock(std::int64_t seconds)
{
    // Both ends whole and inclusive: a shared boundary second goes to the earlier block.
    const auto whole = [](float value) { return static_cast<double>(std::trunc(value)); };
    for (std::size_t index = 0; index < m_blocks.size(); ++index) {
        const auto& block = m_blocks[index];
        const auto time = static_cast<double>(seconds);
        // With blocks of 0 to 60.4 and 60.4 to 120, second 60 selects the first and 61 the second.
        if (whole(block.startSeconds()) <= time && time <= whole(block.endSeconds())) {
            // The index stays valid until the turn runs, because `m_blocks` does not change after
            // construction.
            m_main.schedule(Reactive::whileAlive(weak_from_this(), [index](InfoBlockController& self) {
                self.currentBlock = self.m_blocks[index];
                self.updateNextBlock(index);
            }));
            return;
        }
    }
}

void InfoBlockController::updateNextBlock(std::size_t index)
{
    if (index + 1 >= m_blocks.size()) {
        return;
    }
    const auto following = m_blocks[index + 1];
    // For a block starting at 60 this holds from second 50. Comparing with `nextBlock` keeps later
    // seconds from restarting the timer while it is shown.
    if (following.startSeconds() - 10.0f <= static_cast<float>(m_currentTime) && nextBlock.get() != following) {
        m_main.schedule(Reactive::whileAlive(
            weak_from_this(), [following](InfoBlockController& self) { self.showNextBlock(following); }));
    }
}

void InfoBlockController::showNextBlock(const InfoBlockValue& block)
{
    nextBlock = block;
    // Cancels the previous timer, which could otherwise clear the new announcement early.
    stop();
    m_timerInfoBlock = m_main.schedule(
        announcement, Reactive::whileAlive(weak_from_this(), [](InfoBlockController& self) {
            self.m_timerInfoBlock.reset();
            self.m_main.schedule(Reactive::whileAlive(
                self.weak_from_this(), [](InfoBlockController& again) { again.nextBlock = std::nullopt; }));
        }));
}

} // namespace VexloWorkout
