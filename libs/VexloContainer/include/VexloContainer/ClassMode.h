#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// What steers a class. Thread contract: a value; any thread.
enum class ClassMode : int { powerClass = 0, hrClass = 1, cadence = 2 };

/// The mode for a raw value, none outside 0...2.
VEXLOCONTAINER_EXPORT std::optional<ClassMode> classModeFromRawValue(int rawValue) noexcept;
/// "POWER", "HR", "CADENCE".
VEXLOCONTAINER_EXPORT std::string description(ClassMode mode);
/// The first mode (in raw-value order) whose description equals `text` when both are
/// upper-cased; powerClass when none does.
VEXLOCONTAINER_EXPORT ClassMode getClassMode(std::string_view withText);

} // namespace VexloContainer
