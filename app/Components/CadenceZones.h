#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace VexloContainer {
class InfoBlock;
}

/// The cadence zones table of one class, as every class header shows it: one row per training
/// zone the class visits, with the time spent there and the cadence range it asks for.
/// Thread contract: pure functions; read the blocks on their context's queue.
namespace VexloComponents::CadenceZones {

/// One zone as the UI kit's zone rows take it (`ZoneCadenceElement`, which writes "Z1", the time
/// and the range): the zone number (from 0), whole seconds and whole rpm.
struct Element {
    std::int64_t zone = 0;
    std::int64_t time = 0;
    std::int64_t minValue = 0;
    std::int64_t maxValue = 0;
    friend bool operator==(const Element&, const Element&) = default;
};

/// The lowest and highest cadence target of a block (rpm): a block without cadence counts as
/// 40-120 rpm, a single cadence c as c - c/10 to c + c/10.
[[nodiscard]] double lowestTarget(double cadenceMin, double cadenceMax);
[[nodiscard]] double highestTarget(double cadenceMin, double cadenceMax);

/// The zones over the whole class, lowest zone first: the blocks' times added up, the widest
/// range of their targets; seconds and cadences cut to whole numbers only at the end.
[[nodiscard]] std::vector<Element> zonesOf(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks);

} // namespace VexloComponents::CadenceZones
