#pragma once

#include "Foundation/Dates.h"

namespace VexloHttpFetcher {

/// An instant, as the JSON coders read and write it: milliseconds since 1970-01-01 UTC on the
/// wire, the system clock's nanoseconds in memory.
using Date = Foundation::Date;

} // namespace VexloHttpFetcher
