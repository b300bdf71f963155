#pragma once

#include <functional>
#include <utility>

#include "Reactive/Published.h"

namespace VexloComponents {

/// A two-way binding to a value that someone else owns: reading asks the owner, writing hands the
/// new value to the owner, which decides what it means (a derived binding may ignore a write).
/// Copies refer to the same owner. Thread contract: the owner's thread.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    /// A binding to a published property; the property must outlive the binding.
    [[nodiscard]] static Binding to(Reactive::Published<T>& property)
    {
        return Binding{[&property] { return property.get(); }, [&property](const T& value) { property = value; }};
    }
};

} // namespace VexloComponents
