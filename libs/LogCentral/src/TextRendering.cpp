/*
 * Converts numbers with `std::to_chars`, which ignores the locale and writes no terminating null,
 * so each text is built up to the returned end pointer.
 */
#include "LogCentral/TextRendering.h"

#include <array>
#include <charconv>
#include <cmath>

namespace LogCentral::detail {

std::string renderSigned(std::int64_t value)
{
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

std::string renderUnsigned(std::uint64_t value)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

std::string renderFloating(double value)
{
    // Handled first because "nan" and "inf" hold neither a point nor an exponent and would get
    // ".0" appended below.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    std::array<char, 32> buffer{};
    // Gives the shortest text that reads back as the same `double`, at most 24 characters.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    // A whole number still reads as a floating-point value: 5.0, not 5.
    if (text.find_first_of(".e") == std::string::npos) {
        text.append(".0");
    }
    return text;
}

} // namespace LogCentral::detail
