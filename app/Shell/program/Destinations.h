#pragma once

#include "AppCoordinator.h"

namespace VexloShell {

/// The secondary screens the program builds for its coordinator, by destination: the one place
/// where a feature's screen becomes a destination for sheets and picked records. A destination
/// without an entry opens a sheet with only a Close button.
[[nodiscard]] AppCoordinator::Factories destinationFactories();

/// The devices screen over the session's one device view model, with the readiness light: a
/// sidebar row, or (modal, with its Close button) a sheet. None without a device container.
[[nodiscard]] std::unique_ptr<QObject> makeListDevicesScreen(VexloContainers::AppContainer& container, bool isModal,
                                                             bool showClose);

} // namespace VexloShell
