#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>

#include "Reactive/CancellableSet.h"

/// Averages of metric samples, merging of analytics property maps and cancelling of
/// subscription sets. Thread contract: pure functions on the caller's values; any thread.
namespace VexloDomain::CollectionHelpers {

/// The mean in single precision (summed in order from 0); 0 for an empty range.
template <std::ranges::input_range R>
requires std::same_as < std::ranges::range_value_t<R>,
float > float average(const R& values)
{
    float sum = 0;
    std::size_t count = 0;
    for (const float value : values) {
        sum += value;
        ++count;
    }
    return count == 0 ? 0.0F : sum / static_cast<float>(count);
}

/// The mean as a 64-bit integer, truncated toward zero; 0 for an empty range.
template <std::ranges::input_range R>
requires std::integral<std::ranges::range_value_t<R>> std::int64_t integerAverage(const R& values)
{
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const auto value : values) {
        sum += static_cast<std::int64_t>(value);
        ++count;
    }
    return count == 0 ? 0 : sum / count;
}

/// Adds the entries of `other` whose keys `receiver` lacks; existing keys keep their values.
/// Returns `receiver`.
template <class Map>
Map& append(Map& receiver, const Map& other)
{
    for (const auto& entry : other) {
        receiver.insert(entry);
    }
    return receiver;
}

/// Adds `key` with `value` when there is a value and the key is new. Returns `receiver`.
template <class Map>
Map& appendValue(Map& receiver, const std::string& key, const std::optional<std::string>& value)
{
    if (value) {
        receiver.insert({key, *value});
    }
    return receiver;
}

/// The element at `index`, or none when the index is outside the collection (negative or past
/// the end): a read that cannot fail.
template <std::ranges::random_access_range R>
std::optional<std::ranges::range_value_t<R>> element(const R& collection, std::ptrdiff_t index)
{
    if (index < 0 || index >= std::ranges::ssize(collection)) {
        return std::nullopt;
    }
    return std::ranges::begin(collection)[index];
}

/// Cancels every handle, in order; the handles stay where they are.
template <std::ranges::range R>
void cancelAll(R& handles)
{
    for (auto& handle : handles) {
        handle.cancel();
    }
}

/// A subscription set cancels by emptying itself.
inline void cancelAll(Reactive::CancellableSet& handles)
{
    handles.removeAll();
}

} // namespace VexloDomain::CollectionHelpers
