#pragma once

#include <functional>

#include "VexloContainer/Date.h"

namespace VexloUseCases {

/// The clock the use cases read "now" from (the system clock when none is given).
using Clock = std::function<VexloContainer::Date()>;

/// `now`, or the system clock when `now` is empty.
Clock clockOrSystem(Clock now);

} // namespace VexloUseCases
