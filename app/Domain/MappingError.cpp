/*
 * Joins field and detail into one log text, leaving the reason out.
 */
#include "Domain/MappingError.h"

namespace VexloDomain {

std::string MappingError::description() const
{
    return field + ": " + detail;
}

} // namespace VexloDomain
