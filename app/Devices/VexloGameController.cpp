#include "Devices/VexloGameController.h"

#include <utility>

namespace VexloDevices {

VexloGameController::VexloGameController(std::shared_ptr<GameControllerPlatform> platform)
    : m_platform(std::move(platform))
{}

void VexloGameController::start()
{
    const std::weak_ptr<VexloGameController> weak = weak_from_this();
    m_platform->observe(
        [weak] {
            if (auto self = weak.lock()) {
                self->setupController();
            }
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->releaseController();
            }
        });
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
    const std::weak_ptr<VexloGameController> weak = weak_from_this();
    m_platform->setValueChangedHandler(first, [weak](const GamepadState& gamepad, int /*playerIndex*/) {
        if (auto self = weak.lock()) {
            self->handleInput(gamepad);
        }
    });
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
