#pragma once

#include <functional>
#include <memory>

#include "Reactive/Cancellable.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

class CancellableSet;

/// Owns a subscription and cancels it when destroyed (move-only). Once cancel() returns, or the
/// destructor has run, the subscription's callbacks do not run any more, and the callbacks
/// themselves have been released unless one of them is running on this very thread (then they
/// are released when it returns). So a cancel() from another thread waits for a callback that
/// is running; a callback must therefore not wait for a thread that may be cancelling it.
/// Thread contract: owned by one thread at a time; it may cancel from inside the callbacks.
class REACTIVE_EXPORT [[nodiscard]] AnyCancellable final : public Cancellable {
public:
    /// An empty cancellable: cancelling it does nothing.
    AnyCancellable() = default;
    /// Calls `cancel` once, on cancel() or destruction.
    explicit AnyCancellable(std::function<void()> cancel);
    /// Cancels `cancellable` on cancel() or destruction.
    explicit AnyCancellable(std::shared_ptr<Cancellable> cancellable);

    AnyCancellable(AnyCancellable&& other) noexcept;
    AnyCancellable& operator=(AnyCancellable&& other) noexcept;
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    ~AnyCancellable() override;

    void cancel() noexcept override;

    /// Moves this cancellable into `set`, which then owns it (as `.store(in: &set)`).
    void store(CancellableSet& set);

private:
    std::shared_ptr<Cancellable> m_cancellable;
    std::function<void()> m_cancel;
};

} // namespace Reactive
