#include "Reactive/CancellableSet.h"

#include <utility>

namespace Reactive {

CancellableSet& CancellableSet::operator=(CancellableSet&& other) noexcept
{
    if (this != &other) {
        removeAll();
        m_items = std::move(other.m_items);
    }
    return *this;
}

CancellableSet::~CancellableSet()
{
    removeAll();
}

void CancellableSet::insert(AnyCancellable cancellable)
{
    m_items.push_back(std::move(cancellable));
}

void CancellableSet::removeAll() noexcept
{
    // Moved out first, so a callback that touches the set while being cancelled sees it empty.
    auto items = std::move(m_items);
    m_items.clear();
    for (auto& item : items) {
        item.cancel();
    }
}

} // namespace Reactive
