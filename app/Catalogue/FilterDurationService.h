#pragma once

#include <cstdint>
#include <vector>

#include "Catalogue/FilterTypes.h"
#include "Catalogue/FlagFilterService.h"

namespace VexloCatalogue {

/// The duration filter: "durations" carries the chosen lengths in milliseconds; a stored class
/// matches when its duration lies within five minutes of one of them.
/// Thread contract: main thread.
class FilterDurationService final : public FlagFilterService {
public:
    FilterDurationService();

    Reactive::Published<bool>& min20() { return flag(0); }
    Reactive::Published<bool>& min30() { return flag(1); }
    Reactive::Published<bool>& min40() { return flag(2); }
    Reactive::Published<bool>& flagOf(DurationFilter duration) { return flag(index(duration)); }
    [[nodiscard]] bool isChosen(DurationFilter duration) const { return flag(index(duration)).get(); }

    /// 20, 30, 40 of the chosen options, in that order (40 stands for the 45-minute option).
    [[nodiscard]] std::vector<std::int64_t> selectedDurations() const;

private:
    static std::size_t index(DurationFilter duration);
};

} // namespace VexloCatalogue
