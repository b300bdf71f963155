#pragma once

#include <memory>

#include "Reactive/CancellableSet.h"

namespace VexloDevices {

class GearShiftTarget;
class VexloGameController;

/// The game controller's gear buttons for one ride: a press of the right trigger shifts up, of
/// the left trigger down, once per press (holding a trigger, or moving other elements while it
/// is held, shifts nothing more). Lives as long as the ride's container keeps it.
/// Thread contract: the main thread.
class GameControllerGears final {
public:
    GameControllerGears(VexloGameController& controller, std::weak_ptr<GearShiftTarget> target);
    GameControllerGears(const GameControllerGears&) = delete;
    GameControllerGears& operator=(const GameControllerGears&) = delete;

private:
    std::weak_ptr<GearShiftTarget> m_target;
    bool m_upHeld = false;
    bool m_downHeld = false;
    Reactive::CancellableSet m_subscriptions;
};

} // namespace VexloDevices
