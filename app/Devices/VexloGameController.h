#pragma once

#include <memory>
#include <optional>

#include "Devices/GameControllerGears.h"
#include "Devices/GameControllerPlatform.h"
#include "Devices/GameControllerWatcher.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloDevices {

/// The game controller in use and four flags: whether its right trigger, left trigger, options
/// button and menu button are pressed. After start(), a did-connect notification takes the
/// first controller the platform lists (whichever one connected), makes it player 0 and, when
/// it has an extended gamepad, writes the four flags on every change of any element (equal
/// values too). A disconnect lets the controller go; the flags keep their last values.
/// Thread contract: the main thread.
class VexloGameController final : public GameControllerWatcher,
                                  public std::enable_shared_from_this<VexloGameController> {
public:
    explicit VexloGameController(std::shared_ptr<GameControllerPlatform> platform);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> rightTrigger{objectWillChange, false};
    Reactive::Published<bool> leftTrigger{objectWillChange, false};
    Reactive::Published<bool> buttonOptions{objectWillChange, false};
    Reactive::Published<bool> buttonMenu{objectWillChange, false};

    /// The controller in use, if any.
    [[nodiscard]] std::optional<GameControllerPlatform::ControllerId> controller() const noexcept
    {
        return m_controller;
    }

    /// Observes the platform's did-connect and did-disconnect notifications. Controllers already
    /// connected are not looked at.
    void start() override;
    /// Stops observing.
    void stop();
    /// The right trigger shifts `target` up, the left trigger down, once per press.
    void setGearShiftTarget(std::weak_ptr<GearShiftTarget> target) override;

private:
    void setupController();
    void releaseController();
    void handleInput(const GamepadState& gamepad);

    std::shared_ptr<GameControllerPlatform> m_platform;
    std::optional<GameControllerPlatform::ControllerId> m_controller;
    std::unique_ptr<GameControllerGears> m_gears;
};

} // namespace VexloDevices
