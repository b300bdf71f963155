#pragma once

#include <chrono>

namespace VexloContainer {

/// An instant, as the store keeps it: nanoseconds since 1970-01-01 00:00:00 UTC, stored exactly.
using Date = std::chrono::system_clock::time_point;

} // namespace VexloContainer
