/*
 * Turns a logged value into text, choosing the form at compile time from the value's type.
 * `renderText` tests one type property after another and the first match wins, so the order of the
 * branches decides for a type that fits several. Numbers go to the three non-template functions,
 * which keeps their conversion code out of the header.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "LogCentral/LogCentralExport.h"

namespace LogCentral::detail {

LOGCENTRAL_EXPORT std::string renderSigned(std::int64_t value);
LOGCENTRAL_EXPORT std::string renderUnsigned(std::uint64_t value);
LOGCENTRAL_EXPORT std::string renderFloating(double value);

template <class T>
concept HasDescription = requires(const T& value)
{
    {
        value.description()
        } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasLocalizedDescription = requires(const T& value)
{
    {
        value.localizedDescription()
        } -> std::convertible_to<std::string_view>;
};

template <class T>
concept Streamable = requires(std::ostream& out, const T& value)
{
    out << value;
};

template <class T>
struct LOGCENTRAL_EXPORT IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// A value's text form: texts unchanged, Booleans as true/false, numbers in decimal, errors by
/// their message, other values by `description()`, `localizedDescription()` or `operator<<`.
template <class T>
std::string renderText(const T& value)
{
    using V = std::remove_cvref_t<T>;
    // Comes first, so a type that converts to `std::string_view` is taken as text even if it also
    // has a `description()`.
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::same_as<V, bool>) {
        // `bool` and `char` are integral types too: below the integer branches `true` would read 1
        // and 'A' would read 65.
        return value ? "true" : "false";
    } else if constexpr (std::same_as<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
        return renderSigned(value);
    } else if constexpr (std::is_integral_v<V>) {
        return renderUnsigned(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        // A `float` is widened before rendering, so 0.1f reads 0.10000000149011612.
        return renderFloating(static_cast<double>(value));
    } else if constexpr (IsOptional<V>::value) {
        // The contained value goes through the same choice again: an optional holding 5 gives "5",
        // an empty one "nil".
        return value ? renderText(*value) : std::string("nil");
    } else if constexpr (std::same_as<V, std::error_code>) {
        return value.message();
    } else if constexpr (std::derived_from<V, std::exception>) {
        return value.what();
    } else if constexpr (HasDescription<V>) {
        return std::string(std::string_view(value.description()));
    } else if constexpr (HasLocalizedDescription<V>) {
        return std::string(std::string_view(value.localizedDescription()));
    } else if constexpr (std::is_enum_v<V>) {
        // Reached before the stream branch, so an enum with its own `operator<<` still reads as
        // its number.
        return renderSigned(static_cast<std::int64_t>(value));
    } else {
        static_assert(Streamable<V>, "a logged value needs a text form");
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

} // namespace LogCentral::detail
