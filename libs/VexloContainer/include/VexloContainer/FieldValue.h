#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "VexloContainer/Date.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {

/// One stored value, in the store's own representation: nothing, a 64-bit integer (integers,
/// booleans, dates as nanoseconds since 1970, to-one links as row numbers), a 64-bit real
/// (32- and 64-bit floats), a text (texts and URLs) or bytes (data, identifiers as 16 bytes,
/// lists). Predicates compare with these values; they are always bound, never spliced into SQL.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

namespace detail {
inline FieldValue toFieldValue(std::monostate)
{
    return {};
}
inline FieldValue toFieldValue(bool value)
{
    return std::int64_t{value ? 1 : 0};
}
inline FieldValue toFieldValue(std::int64_t value)
{
    return value;
}
inline FieldValue toFieldValue(std::int32_t value)
{
    return std::int64_t{value};
}
inline FieldValue toFieldValue(std::int16_t value)
{
    return std::int64_t{value};
}
inline FieldValue toFieldValue(double value)
{
    return value;
}
inline FieldValue toFieldValue(float value)
{
    return static_cast<double>(value);
}
inline FieldValue toFieldValue(std::string value)
{
    return value;
}
inline FieldValue toFieldValue(const char* value)
{
    return std::string(value);
}
inline FieldValue toFieldValue(const Uuid& value)
{
    return std::vector<std::uint8_t>(value.bytes().begin(), value.bytes().end());
}
inline FieldValue toFieldValue(Date value)
{
    return std::int64_t{std::chrono::duration_cast<std::chrono::nanoseconds>(value.time_since_epoch()).count()};
}
} // namespace detail

} // namespace VexloContainer
