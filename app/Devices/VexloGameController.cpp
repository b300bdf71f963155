#include "Devices/VexloGameController.h"

#include <utility>

#include "Reactive/WhileAlive.h"
namespace VexloDevices {

VexloGameController::VexloGameController(std::shared_ptr<GameControllerPlatform> platform)
    : m_platform(std::move(platform))
{}

void VexloGameController::start()
{
    const std::weak_ptr<VexloGameController> weak = weak_from_this();
    m_platform->observe(Reactive::whileAlive(weak, &VexloGameController::setupController),
                        Reactive::whileAlive(weak, &VexloGameController::releaseController));
}

void VexloGameController::stop()
{
    m_platform->observe({}, {});
}

void VexloGameController::setGearShiftTarget(std::weak_ptr<GearShiftTarget> target)
{
    m_gears.reset();
    if (!target.expired()) {
        m_gears = std::make_unique<GameControllerGears>(*this, std::move(target));
    }
}

void VexloGameController::setupController()
{
    const auto connected = m_platform->controllers();
    if (connected.empty()) {
        return;
    }
    const auto first = connected.front();
    m_controller = first;
    m_platform->setPlayerIndex(first, 0);
    if (!m_platform->hasExtendedGamepad(first)) {
        return;
    }
    m_platform->setValueChangedHandler(
        first, Reactive::whileAlive(weak_from_this(), [](VexloGameController& self, const GamepadState& gamepad,
                                                         int /*playerIndex*/) { self.handleInput(gamepad); }));
}

void VexloGameController::releaseController()
{
    m_controller.reset();
}

void VexloGameController::handleInput(const GamepadState& gamepad)
{
    rightTrigger = gamepad.rightTrigger;
    leftTrigger = gamepad.leftTrigger;
    buttonMenu = gamepad.buttonMenu;
    buttonOptions = gamepad.buttonOptions.value_or(false);
}

} // namespace VexloDevices
