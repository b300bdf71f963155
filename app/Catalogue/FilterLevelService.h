#pragma once

#include <string>
#include <vector>

#include "Catalogue/FilterTypes.h"
#include "Catalogue/FlagFilterService.h"

namespace VexloCatalogue {

/// The level filter: one flag per level; "levels" carries the chosen level numbers and the
/// stored classes are matched on `level`. Thread contract: main thread.
class FilterLevelService final : public FlagFilterService {
public:
    FilterLevelService();

    Reactive::Published<bool>& easy() { return flag(0); }
    Reactive::Published<bool>& medium() { return flag(1); }
    Reactive::Published<bool>& hard() { return flag(2); }
    Reactive::Published<bool>& veryHard() { return flag(3); }
    Reactive::Published<bool>& flagOf(LevelFilter level) { return flag(std::size_t(level)); }
    [[nodiscard]] bool isChosen(LevelFilter level) const { return flag(std::size_t(level)).get(); }

    /// "EASY", "MEDIUM", "HARD", "VERYHARD" of the set flags, in that order.
    [[nodiscard]] std::vector<std::string> selectedLevels() const;
};

} // namespace VexloCatalogue
