#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace VexloDomain {

/// A screen's state with the localisation key of its text. It lives here, below the UI
/// components, because the domain's services publish it. Two states are equal when they are the
/// same case, whatever their texts, so a view animated on the state moves when the case changes
/// and not when only the text does. Thread contract: a plain value.
struct GenericStates {
    enum class Kind { loading, loaded, idle, error };

    Kind kind = Kind::idle;
    std::string key;

    /// The case's number, the one thing equality and hashing look at: 1 to 4 in case order.
    [[nodiscard]] int number() const noexcept { return static_cast<int>(kind) + 1; }

    friend bool operator==(const GenericStates& left, const GenericStates& right) noexcept
    {
        return left.kind == right.kind;
    }
};

} // namespace VexloDomain

template <>
struct std::hash<VexloDomain::GenericStates> {
    std::size_t operator()(const VexloDomain::GenericStates& state) const noexcept
    {
        return std::hash<int>{}(state.number());
    }
};
