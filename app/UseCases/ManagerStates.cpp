/*
 * Keeps at most one state per id: an update edits a copy of the list and assigns it back whole, so
 * the published value changes once per call.
 */
#include "UseCases/ManagerStates.h"

#include <algorithm>

namespace VexloUseCases {

void ManagerStates::update(const VexloDezedozStates& state)
{
    auto next = states.get();
    const auto same = std::find_if(next.begin(), next.end(), [&](const auto& held) { return held.id == state.id; });
    if (same == next.end()) {
        // A new id goes to the end; a known one keeps its place.
        next.push_back(state);
    } else {
        *same = state;
    }
    states = next;
}

void ManagerStates::removeAll()
{
    states = std::vector<VexloDezedozStates>{};
}

std::optional<VexloDezedozStates> ManagerStates::state(RegisterReferences id) const
{
    const auto& held = states.get();
    const auto found = std::find_if(held.begin(), held.end(), [id](const auto& state) { return state.id == id; });
    return found == held.end() ? std::nullopt : std::optional<VexloDezedozStates>(*found);
}

} // namespace VexloUseCases
