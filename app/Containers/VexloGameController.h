#pragma once

namespace VexloContainers {

/// Watches game controllers being connected and disconnected (the devices screen supplies the
/// real one). Thread contract: the main thread.
class VexloGameController {
public:
    virtual ~VexloGameController() = default;
    /// Starts watching.
    virtual void start() = 0;

protected:
    VexloGameController() = default;
    VexloGameController(const VexloGameController&) = default;
    VexloGameController& operator=(const VexloGameController&) = default;
};

} // namespace VexloContainers
