/*
 * Turns the controller's two published trigger flags into single gear shifts by comparing each
 * published value with the one stored before it.
 */
#include "Devices/GameControllerGears.h"

#include <utility>

#include "Devices/GearShiftTarget.h"
#include "Devices/VexloGameController.h"
#include "Reactive/WhileAlive.h"

namespace VexloDevices {

// The stored flags start from the triggers' current values, so a trigger already held when the
// ride begins must be let go before it can shift.
GameControllerGears::GameControllerGears(VexloGameController& controller, std::weak_ptr<GearShiftTarget> target)
    : m_target(std::move(target)), m_upHeld(controller.rightTrigger.get()), m_downHeld(controller.leftTrigger.get())
{
    // The flags republish on every change of any element: only a release-to-press edge shifts.
    m_subscriptions.insert(controller.rightTrigger.publisher().sink([this](const bool& pressed) {
        const bool press = pressed && !m_upHeld;
        m_upHeld = pressed;
        if (press) {
            Reactive::whileAlive(m_target, &GearShiftTarget::shiftUp)();
        }
    }));
    m_subscriptions.insert(controller.leftTrigger.publisher().sink([this](const bool& pressed) {
        const bool press = pressed && !m_downHeld;
        m_downHeld = pressed;
        if (press) {
            Reactive::whileAlive(m_target, &GearShiftTarget::shiftDown)();
        }
    }));
}

} // namespace VexloDevices
