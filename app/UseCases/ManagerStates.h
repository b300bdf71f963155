#pragma once

#include <optional>
#include <vector>

#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/ActivityUploadsInFlight.h"
#include "UseCases/VexloDezedozStates.h"

namespace VexloUseCases {

/// The per-screen state registry: one state per screen, the latest reported.
/// Thread contract: the main thread; observers are called there.
class ManagerStates {
public:
    ManagerStates() = default;
    ManagerStates(const ManagerStates&) = delete;
    ManagerStates& operator=(const ManagerStates&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// One state per screen, in the order the screens first reported.
    Reactive::Published<std::vector<VexloDezedozStates>> states{objectWillChange, {}};
    /// The activity uploads running now, shared by every upload use case that reports here.
    ActivityUploadsInFlight uploadsInFlight;

    /// Records `state`, replacing the one of the same screen, and announces the change.
    void update(const VexloDezedozStates& state);
    /// Forgets every state and announces the change.
    void removeAll();
    /// The state recorded for `id`, if any.
    [[nodiscard]] std::optional<VexloDezedozStates> state(RegisterReferences id) const;
};

} // namespace VexloUseCases
