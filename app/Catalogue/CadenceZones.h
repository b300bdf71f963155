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

/// One row as shown: the zone number (from 0), "Z1"..., the time "mm'ss''" and "min-max".
struct Row {
    std::int64_t zone = 0;
    std::string label;
    std::string time;
    std::string cadence;
    friend bool operator==(const Row&, const Row&) = default;
};

/// The lowest and highest cadence target of a block (rpm).
double cadenceMinTarget(double cadenceMin, double cadenceMax);
double cadenceMaxTarget(double cadenceMin, double cadenceMax);

/// Summaries grouped by zone over the whole class, lowest zone first.
std::vector<Model> models(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks);
/// The rows of those summaries; seconds and cadences cut to whole numbers only at the end.
std::vector<Row> rows(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks);

} // namespace VexloCatalogue::CadenceZones
