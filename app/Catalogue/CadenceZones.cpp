/*
 * Sums up a class's blocks by training zone. Each block's cadence limits first become targets,
 * with defaults for missing values, and blocks of one zone are then merged by adding durations and
 * widening the range. The row form is derived from these summaries, so both have the same zones in
 * the same order.
 */
#include "Catalogue/CadenceZones.h"

#include <algorithm>
#include <map>

#include "VexloContainer/InfoBlock.h"

namespace VexloCatalogue::CadenceZones {

double cadenceMinTarget(double cadenceMin, double cadenceMax)
{
    // Each limit gets its default separately: a minimum of 0 with a maximum of 90 gives 40 to 90.
    if (cadenceMin == 0) {
        return 40;
    }
    return cadenceMin != cadenceMax ? cadenceMin : cadenceMin - cadenceMin / 10;
}

double cadenceMaxTarget(double cadenceMin, double cadenceMax)
{
    if (cadenceMax == 0) {
        return 120;
    }
    return cadenceMin != cadenceMax ? cadenceMax : cadenceMax + cadenceMin / 10;
}

std::vector<Model> models(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks)
{
    // The map keeps its keys sorted, which gives the lowest zone first without a separate sort.
    std::map<std::int64_t, Model> byZone;
    for (const auto& block : blocks) {
        const double low = cadenceMinTarget(block->cadenceMin(), block->cadenceMax());
        const double high = cadenceMaxTarget(block->cadenceMin(), block->cadenceMax());
        const double duration = double(block->endSeconds()) - double(block->startSeconds());
        const auto [found, inserted] =
            byZone.try_emplace(block->zoneValue(), Model{block->zoneValue(), duration, low, high});
        if (!inserted) {
            auto& model = found->second;
            model.duration += duration;
            model.min = std::min(model.min, low);
            model.max = std::max(model.max, high);
        }
    }
    std::vector<Model> result;
    for (const auto& [zone, model] : byZone) {
        result.push_back(model);
    }
    return result;
}

std::vector<Element> elements(const std::vector<std::shared_ptr<VexloContainer::InfoBlock>>& blocks)
{
    std::vector<Element> result;
    for (const auto& model : models(blocks)) {
        // The casts drop fractions: a single cadence of 85 gives 76.5 to 93.5, which becomes 76 to
        // 93.
        result.push_back({model.zone, std::int64_t(model.duration), std::int64_t(model.min), std::int64_t(model.max)});
    }
    return result;
}

} // namespace VexloCatalogue::CadenceZones
