#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"

namespace VexloContainers {

/// The program-wide set of subscriptions that must outlive the object that started them (an
/// upload begun by a workout that has ended, a deletion begun by a closed detail screen). They
/// run until their work ends or the session is reset, which cancels every one of them.
/// Thread contract: the main thread; shared() itself is safe from any thread.
class GlobalSubscribers {
public:
    GlobalSubscribers() = default;
    GlobalSubscribers(const GlobalSubscribers&) = delete;
    GlobalSubscribers& operator=(const GlobalSubscribers&) = delete;

    /// The process's one set, made at first use and kept until the process ends.
    static GlobalSubscribers& shared();

    /// Keeps `subscription` alive; the same handle added twice is held once.
    void add(const std::shared_ptr<Reactive::AnyCancellable>& subscription);
    /// Keeps `subscription` alive.
    void add(Reactive::AnyCancellable subscription);
    /// Cancels every subscription held. The entries stay (cancelled) and later ones join them.
    void cancelAll();

    [[nodiscard]] std::size_t size() const noexcept { return m_subscribers.size(); }
    /// The handles held, shared: cancelling one through the copy cancels it here too.
    [[nodiscard]] const std::vector<std::shared_ptr<Reactive::AnyCancellable>>& handles() const noexcept
    {
        return m_subscribers;
    }

private:
    std::vector<std::shared_ptr<Reactive::AnyCancellable>> m_subscribers;
};

} // namespace VexloContainers
