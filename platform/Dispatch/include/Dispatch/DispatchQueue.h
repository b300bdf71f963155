#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Dispatch/DispatchError.h"
#include "Dispatch/DispatchExport.h"
#include "Dispatch/MainQueueBinding.h"
#include "Dispatch/Scheduler.h"

namespace Dispatch {

/// A queue of work, and a Scheduler, so `receiveOn(DispatchQueue::main())` reads as usual.
/// - main(): the UI thread's queue. It runs on the main-loop scheduler bound once at start-up
///   (DispatchQt in the program, a VirtualTimeScheduler in tests); work sent before a binding
///   is held and handed over, in order, when the binding is made.
/// - global(): a concurrent queue over the process's shared thread pool.
/// - DispatchQueue("label"): a serial queue; its work runs one item at a time, in order, on a
///   target scheduler (the shared pool by default, or any Scheduler such as a virtual one).
/// Thread contract: every member may be called from any thread. Destroying a serial queue drops
/// work that has not started; an item that is running completes.
class DISPATCH_EXPORT DispatchQueue final : public Scheduler {
public:
    /// A serial queue on the shared thread pool.
    explicit DispatchQueue(std::string label);
    /// A serial queue whose work runs on `target` (which must outlive the queue).
    DispatchQueue(std::string label, Scheduler& target);
    ~DispatchQueue() override;
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    /// The main (UI) queue. Serial.
    static DispatchQueue& main();
    /// The concurrent global queue.
    static DispatchQueue& global();

    /// Binds the main queue to the program's main-loop scheduler (which runs its work on the UI
    /// thread, one item per loop turn or better). The calling thread becomes the main thread.
    /// Fails when a binding is already active.
    [[nodiscard]] static std::expected<MainQueueBinding, DispatchError> bindMain(Scheduler& mainLoop);

    /// At the program's end, while the main queue is still bound and nothing sends it new work:
    /// runs `turn` (one turn of the main loop) again and again while the shared pool's workers
    /// still run work, so that one waiting for the main queue (a late reply's `sync`) ends before
    /// the pool is joined at exit; at most for `limit`. Work still running then is left to the
    /// pool's own end. Call it on the main thread.
    static void finishSharedWork(const std::function<void()>& turn, Duration limit);

    [[nodiscard]] const std::string& label() const noexcept;
    [[nodiscard]] bool isSerial() const noexcept;

    /// True on a thread that is running this queue's work right now; for main(), true on the
    /// thread that made the binding.
    [[nodiscard]] bool isCurrent() const noexcept;

    /// Runs `action` later on this queue.
    void async(Action action);
    /// Runs `action` on this queue, `delay` from now.
    void asyncAfter(Duration delay, Action action);
    /// Runs `action` on this queue at `deadline` (now() + x, as the callers write it).
    void asyncAfter(TimePoint deadline, Action action);

    /// Runs `work` on this queue and waits for it, returning its result. When called from this
    /// queue itself it runs inline instead of deadlocking. Exceptions propagate to the caller.
    /// Never call it for a queue whose scheduler the calling thread itself must drive (a virtual
    /// main queue from the test thread is fine: that thread is the main thread and runs inline).
    template <class Work>
    std::invoke_result_t<Work&> sync(Work&& work)
    {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            syncImpl([&work] { work(); });
        } else {
            std::optional<Result> result;
            syncImpl([&work, &result] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    [[nodiscard]] TimePoint now() const override;
    using Scheduler::schedule;
    CancellationToken schedule(Action action) override;
    CancellationToken schedule(Duration delay, Action action) override;
    CancellationToken scheduleRepeating(Duration interval, RepeatingAction action) override;

private:
    struct State;
    friend class MainQueueBinding;
    explicit DispatchQueue(std::shared_ptr<State> state);
    void syncImpl(std::move_only_function<void()> work);
    static void unbindMain(Scheduler* scheduler) noexcept;

    std::shared_ptr<State> m_state;
};

} // namespace Dispatch
