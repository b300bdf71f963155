#pragma once

#include <optional>

#include "VexloContainer/Date.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Calendar helpers of the store. Thread contract: pure functions; any thread.
struct VEXLOCONTAINER_EXPORT Calendar {
    /// The same instant without its fraction of a second (10:00:00.999 gives 10:00:00.000), so
    /// two instants taken within the same second compare equal. Whole-second time-zone offsets
    /// make this the same as splitting into year..second in the local calendar and rebuilding.
    /// Instants before 1970 are cut toward the earlier second. Idempotent.
    static Date filterDate(Date date);
    /// The same for an optional date; none stays none.
    static std::optional<Date> filterDate(std::optional<Date> date);
};

} // namespace VexloContainer
