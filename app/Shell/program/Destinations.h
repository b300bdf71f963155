#pragma once

#include <optional>
#include <string>

#include "AppCoordinator.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloShell {

/// The secondary screens the program builds for its coordinator, by destination: the one place
/// where a feature's screen becomes a destination for sheets and picked records. A destination
/// without an entry opens a sheet with only a Close button. The questionnaire plays the intro
/// video at `introVideoURL` (none: no video) on `main`, which must outlive the factories.
[[nodiscard]] AppCoordinator::Factories destinationFactories(const std::optional<std::string>& introVideoURL,
                                                             Dispatch::Scheduler& main);

} // namespace VexloShell
