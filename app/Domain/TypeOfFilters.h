#pragma once

namespace VexloDomain {

/// The catalogue's filter kinds; a set of filters holds at most one of each.
/// Thread contract: a plain value; any thread.
enum class TypeOfFilters { language, level, instructor, duration, classType };

} // namespace VexloDomain
