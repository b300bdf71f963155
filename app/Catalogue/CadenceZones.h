#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VexloContainer {
class InfoBlock;
}

/// The cadence zones table of one class: one row per training zone the class visits, with the
/// time spent there and the cadence range it asks for.
/// Thread contract: pure functions; read the blocks on their context's queue.
namespace VexloCatalogue::CadenceZones {

/// One zone's summary. Blocks without cadence count as 40-120 rpm; a single cadence c as
/// c - c/10 to c + c/10.
struct Model {
    std::int64_t zone = 0;
    double duration = 0;
    double min = 0;
    double max = 0;
};

/// One zone as the UI kit's zone rows take it (`ZoneCadenceElement`, which writes "Z1", the
/// time and the range): the zone number (from 0), whole seconds and whole rpm.
struct Element {
    std::int64_t zone = 0;
    std::int64_t time = 0;
    std::int64_t minValue = 0;
    std::int64_t maxValue = 0;
    friend bool operator==(const Element&, const Element&) = default;
};

/// The lowest and highest cadence target of a block (rpm).
double cadenceMinTarget(double cadenceMin, double cadenceMax);
double cadenceMaxTarget(double cadenceMin, double cadenceMax);

/// Summaries grouped by zone over the whole class, lowest zone first.
std::vector<Model> models(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks);
/// The zones of those summaries; seconds and cadences cut to whole numbers only at the end.
std::vector<Element> elements(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks);

} // namespace VexloCatalogue::CadenceZones
