#pragma once

#include "AppCoordinator.h"

namespace VexloShell {

/// The secondary screens the program builds for its coordinator, by destination: the one place
/// where a feature's screen becomes a destination for sheets and picked records. A destination
/// without an entry opens a sheet with only a Close button.
[[nodiscard]] AppCoordinator::Factories destinationFactories();

} // namespace VexloShell
