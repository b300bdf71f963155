#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace VexloDevices {

/// The pressed states of an extended gamepad that the program reads.
struct GamepadState {
    bool rightTrigger = false;
    bool leftTrigger = false;
    bool buttonMenu = false;
    /// None when the gamepad has no options button.
    std::optional<bool> buttonOptions;
};

/// What the game-controller watcher needs of the platform: the connected controllers in the
/// platform's order, each one's player index and extended gamepad with a value-changed handler,
/// and the did-connect and did-disconnect notifications. Controllers are named by the
/// platform's identifiers. Thread contract: the main thread; handlers and notifications run
/// there.
class GameControllerPlatform {
public:
    using ControllerId = std::int32_t;
    using ValueChangedHandler = std::function<void(const GamepadState& gamepad, int playerIndex)>;

    virtual ~GameControllerPlatform() = default;

    /// Starts delivering the notifications (and stops with empty functions).
    virtual void observe(std::function<void()> didConnect, std::function<void()> didDisconnect) = 0;
    [[nodiscard]] virtual std::vector<ControllerId> controllers() = 0;
    virtual void setPlayerIndex(ControllerId controller, int playerIndex) = 0;
    [[nodiscard]] virtual int playerIndex(ControllerId controller) = 0;
    /// The controller offers the extended gamepad profile (triggers, menu button, ...).
    [[nodiscard]] virtual bool hasExtendedGamepad(ControllerId controller) = 0;
    /// Called on every change of any element of the controller's extended gamepad.
    virtual void setValueChangedHandler(ControllerId controller, ValueChangedHandler handler) = 0;

protected:
    GameControllerPlatform() = default;
    GameControllerPlatform(const GameControllerPlatform&) = default;
    GameControllerPlatform& operator=(const GameControllerPlatform&) = default;
};

} // namespace VexloDevices
