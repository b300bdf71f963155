#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/CancellationToken.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloShell {

/// The launch animation's clock: a step every 0.05 s raises `state` by 0.05 until it reaches the
/// step limit of 3.0 (in double precision the 62nd step finds it reached, about 3.1 s in); from
/// then on every step asks for `finished` 0.15 s later (about 3.25 s in, then again and again
/// while shown). The logo's frames turn at the same pace: 35 frames, 0.05 s each, looping.
/// Thread contract: main thread; the steps run on `main`.
class VexloLaunch {
public:
    static constexpr auto step = std::chrono::milliseconds(50);
    static constexpr double stepValue = 0.05;
    static constexpr double maxSteps = 3.0;
    static constexpr auto finishDelay = std::chrono::milliseconds(150);
    /// The logo's frames, VEXLO-Loading_00000 to VEXLO-Loading_00034, and the one shown before
    /// the loop starts (from frame 0).
    static constexpr int frameCount = 35;
    static constexpr int firstFrame = 17;

    /// `main` must outlive the launch; `finished` is called on it.
    VexloLaunch(Dispatch::Scheduler& main, std::function<void()> finished);
    VexloLaunch(const VexloLaunch&) = delete;
    VexloLaunch& operator=(const VexloLaunch&) = delete;
    ~VexloLaunch();

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The logo's frame on screen.
    Reactive::Published<int> frame{objectWillChange, firstFrame};

    /// The animation came on screen: the steps start (again from 0).
    void start();
    /// It left the screen: the steps stop, and a finish asked for and not yet due never comes.
    void stop();
    [[nodiscard]] double state() const { return m_state; }

    /// The frame's number with at least five digits: 17 gives "00017".
    [[nodiscard]] static std::string frameNumber(int frame);
    /// "VEXLO-Loading_00017".
    [[nodiscard]] static std::string frameName(int frame);
    /// Every frame's name, in order.
    [[nodiscard]] static std::vector<std::string> loadingTextures();

private:
    void tick();

    Dispatch::Scheduler& m_main;
    std::function<void()> m_finished;
    double m_state = 0.0;
    std::optional<Dispatch::CancellationToken> m_timer;
    /// Which showing a finish asked for belongs to; a finish of an earlier one is dropped, and
    /// none comes once the launch is gone.
    std::shared_ptr<std::uint64_t> m_showing = std::make_shared<std::uint64_t>(0);
};

} // namespace VexloShell
