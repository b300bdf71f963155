#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Devices/GameControllerPlatform.h"
#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"

namespace VexloDevices {

/// Game controllers through SDL2's game-controller API. SDL's joystick events are pumped on the
/// main queue every `pumpInterval` while someone observes; a joystick with a game-controller
/// mapping is an extended gamepad (SDL's Start is the menu button, Back the options button, and
/// a trigger counts as pressed beyond half its travel); one without is a controller without it.
/// SDL's own signal handlers are left off. Thread contract: the main thread.
class SdlGameControllerPlatform final : public GameControllerPlatform {
    struct Token {};

public:
    static constexpr std::chrono::milliseconds defaultPumpInterval{16};

    /// None when SDL's game-controller subsystem cannot start.
    [[nodiscard]] static std::shared_ptr<SdlGameControllerPlatform>
    create(Dispatch::Scheduler& main, Dispatch::Duration pumpInterval = defaultPumpInterval);

    SdlGameControllerPlatform(Token, Dispatch::Scheduler& main, Dispatch::Duration pumpInterval);
    ~SdlGameControllerPlatform() override;
    SdlGameControllerPlatform(const SdlGameControllerPlatform&) = delete;
    SdlGameControllerPlatform& operator=(const SdlGameControllerPlatform&) = delete;

    void observe(std::function<void()> didConnect, std::function<void()> didDisconnect) override;
    [[nodiscard]] std::vector<ControllerId> controllers() override;
    void setPlayerIndex(ControllerId controller, int playerIndex) override;
    [[nodiscard]] int playerIndex(ControllerId controller) override;
    [[nodiscard]] bool hasExtendedGamepad(ControllerId controller) override;
    void setValueChangedHandler(ControllerId controller, ValueChangedHandler handler) override;

    /// Reads what SDL has queued: hot-plug first, then element changes. The pump calls it.
    void pump();

private:
    struct Open;
    void opened(int deviceIndex);
    void closed(ControllerId controller);
    void changed(ControllerId controller);

    Dispatch::Scheduler& m_main;
    Dispatch::Duration m_pumpInterval;
    Dispatch::CancellationToken m_pump;
    std::function<void()> m_didConnect;
    std::function<void()> m_didDisconnect;
    std::map<ControllerId, std::unique_ptr<Open>> m_open;
    std::map<ControllerId, ValueChangedHandler> m_handlers;
};

} // namespace VexloDevices
