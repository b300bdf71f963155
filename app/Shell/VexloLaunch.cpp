/*
 * Runs the launch animation from one repeating timer: each tick turns the logo's frame, then
 * either raises the step value or, once the limit is reached, schedules the finish callback.
 * Starting and stopping both advance a shared counter, and a scheduled finish runs only if the
 * counter still has the value it captured.
 */
#include "Shell/VexloLaunch.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Reactive/WhileAlive.h"

namespace VexloShell {

VexloLaunch::VexloLaunch(Dispatch::Scheduler& main, std::function<void()> finished)
    : m_main(main), m_finished(std::move(finished))
{}

VexloLaunch::~VexloLaunch()
{
    stop();
}

void VexloLaunch::start()
{
    stop();
    m_state = 0.0;
    // The loop runs from the first frame; the one shown before only gave the logo its size.
    frame = 0;
    m_timer = m_main.scheduleRepeating(step, [this] { tick(); });
}

void VexloLaunch::stop()
{
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    // Cancelling the timer does not reach finishes already scheduled; the new number makes them
    // stale.
    ++*m_showing;
}

void VexloLaunch::tick()
{
    // Frame 34 is followed by (34 + 1) % 35 = 0.
    frame = (frame.get() + 1) % frameCount;
    if (maxSteps > m_state) {
        m_state += stepValue;
        return;
    }
    // Every step past the limit asks again; the owner sees no change after the first.
    (void)m_main.schedule(finishDelay, Reactive::whileAlive(std::weak_ptr<std::uint64_t>(m_showing),
                                                            [this, asked = *m_showing](const std::uint64_t& current) {
                                                                // The weak pointer covers a destroyed launch, this
                                                                // comparison one that was stopped or restarted
                                                                // meanwhile.
                                                                if (current == asked && m_finished) {
                                                                    m_finished();
                                                                }
                                                            }));
}

std::string VexloLaunch::frameNumber(int frame)
{
    auto digits = std::to_string(frame < 0 ? -frame : frame);
    // Padding goes in before the sign: -7 gives "-00007", while 123456 keeps its six digits.
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    return frame < 0 ? "-" + digits : digits;
}

std::string VexloLaunch::frameName(int frame)
{
    return "VEXLO-Loading_" + frameNumber(frame);
}

std::vector<std::string> VexloLaunch::loadingTextures()
{
    std::vector<std::string> names;
    for (int frame = 0; frame < frameCount; ++frame) {
        names.push_back(frameName(frame));
    }
    return names;
}

} // namespace VexloShell
