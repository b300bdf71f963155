#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "Domain/MappingError.h"
#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Instructor;
}
namespace VexloDezedozApi {
struct InstructorDTO;
}

/// The one place where values cross between the store's records and the clients' transfer
/// records. The store keeps every integer at 64-bit width and URLs as texts; the records carry
/// 8-, 16- and 32-bit integers, URL values and their own UUID type. A value that does not fit
/// the other side is refused with a MappingError naming the field, never cut to fit.
/// Thread contract: pure functions; any thread.
namespace VexloDomain::RecordConversion {

/// `value` as a `To` when it lies in `To`'s range.
template <std::integral To, std::integral From>
std::expected<To, MappingError> narrowed(From value, std::string_view field)
{
    if (!std::in_range<To>(value)) {
        return std::unexpected(MappingError{
            MappingError::Reason::outOfRange, std::string(field),
            std::to_string(value) + " does not fit " +
                std::to_string(std::numeric_limits<To>::digits + (std::numeric_limits<To>::is_signed ? 1 : 0)) +
                " bits"});
    }
    return static_cast<To>(value);
}

/// `value` truncated toward zero to a whole number of type `To`; refused when it is not finite
/// or its whole part lies outside `To`.
template <std::integral To>
std::expected<To, MappingError> truncated(double value, std::string_view field)
{
    // The bounds are powers of two, exact in double: a value truncates into To when it lies
    // strictly between lowest - 1 and beyond.
    const double beyond = std::ldexp(1.0, std::numeric_limits<To>::digits);
    const double lowest = std::numeric_limits<To>::is_signed ? -beyond : 0.0;
    if (!(value > lowest - 1.0) || !(value < beyond)) {
        return std::unexpected(MappingError{MappingError::Reason::outOfRange, std::string(field),
                                            std::to_string(value) + " is not a whole number in range"});
    }
    return static_cast<To>(value);
}

VexloContainer::Uuid toStore(const Foundation::Uuid& uuid);
Foundation::Uuid toTransfer(const VexloContainer::Uuid& uuid);

/// A stored address as a URL value; refused when the text forms no URL.
std::expected<Foundation::Url, MappingError> toUrl(std::string_view text, std::string_view field);

/// The transfer record of a stored instructor: identifier, name and avatar address.
std::expected<VexloDezedozApi::InstructorDTO, MappingError>
toInstructorDTO(const VexloContainer::Instructor& instructor);

} // namespace VexloDomain::RecordConversion
