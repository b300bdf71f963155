#pragma once

#include <cstddef>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// The subscriptions an object owns; all are cancelled when the set is cleared or destroyed.
/// Declare it as the owner's last member so it is destroyed (cancelling) before the state its
/// callbacks use. Thread contract: the owner's thread.
class REACTIVE_EXPORT CancellableSet {
public:
    CancellableSet() = default;
    CancellableSet(CancellableSet&&) noexcept = default;
    CancellableSet& operator=(CancellableSet&& other) noexcept;
    CancellableSet(const CancellableSet&) = delete;
    CancellableSet& operator=(const CancellableSet&) = delete;
    ~CancellableSet();

    void insert(AnyCancellable cancellable);
    /// Cancels and removes every subscription.
    void removeAll() noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return m_items.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_items.empty(); }

private:
    std::vector<AnyCancellable> m_items;
};

} // namespace Reactive
