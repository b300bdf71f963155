#pragma once

#include <memory>

namespace VexloDevices {

class GearShiftTarget;

/// What the application context asks of its game-controller watcher: start watching once, and
/// send the gear buttons to the ride in progress.
/// Thread contract: the main thread.
class GameControllerWatcher {
public:
    virtual ~GameControllerWatcher() = default;
    /// Starts watching controllers being connected and disconnected.
    virtual void start() = 0;
    /// Where the controller's gear buttons go during a ride; an expired target: nowhere. The
    /// default watcher has no buttons.
    virtual void setGearShiftTarget(std::weak_ptr<GearShiftTarget> /*target*/) {}

protected:
    GameControllerWatcher() = default;
    GameControllerWatcher(const GameControllerWatcher&) = default;
    GameControllerWatcher& operator=(const GameControllerWatcher&) = default;
};

} // namespace VexloDevices
