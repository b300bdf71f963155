#pragma once

#include <filesystem>
#include <optional>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Where the store lives. The object model is built into this library, so what the program
/// hands to ManagerContainer::prepare is the folder of the store file.
/// Thread contract: any thread (computed once, thread-safe).
struct VEXLOCONTAINER_EXPORT SharedResource {
    /// The program's data folder: $XDG_DATA_HOME/VexloDezedoz, else ~/.local/share/VexloDezedoz;
    /// none when neither variable is set.
    static const std::optional<std::filesystem::path>& urlModel();
};

} // namespace VexloContainer
