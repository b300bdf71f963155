#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Devices/GameControllerPlatform.h"

namespace VexloDevices {

/// A game-controller platform that is empty until the real one is handed in, and then forwards
/// to it: the program opens the controllers after its first frame, not before it (opening them
/// scans the machine's input devices). Notifications asked for before then are passed on when the
/// platform arrives, which announces the pads already plugged in as it announces any new one.
/// Thread contract: the main thread.
class LateGameControllerPlatform final : public GameControllerPlatform {
public:
    /// The real platform, once; a later call or none leaves the controllers as they are.
    void attach(std::shared_ptr<GameControllerPlatform> platform);

    void observe(std::function<void()> didConnect, std::function<void()> didDisconnect) override;
    [[nodiscard]] std::vector<ControllerId> controllers() override;
    void setPlayerIndex(ControllerId controller, int playerIndex) override;
    [[nodiscard]] int playerIndex(ControllerId controller) override;
    [[nodiscard]] bool hasExtendedGamepad(ControllerId controller) override;
    void setValueChangedHandler(ControllerId controller, ValueChangedHandler handler) override;

private:
    std::shared_ptr<GameControllerPlatform> m_platform;
    std::function<void()> m_didConnect;
    std::function<void()> m_didDisconnect;
};

} // namespace VexloDevices
