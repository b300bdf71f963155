#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// The kind of a class. Thread contract: a value; any thread.
enum class ClassType : int { normal = 0, tutorial = 1, FTPTest = 2 };

inline constexpr std::array<ClassType, 3> allClassTypes{ClassType::normal, ClassType::tutorial, ClassType::FTPTest};

/// The type for a raw value, none outside 0...2.
VEXLOCONTAINER_EXPORT std::optional<ClassType> classTypeFromRawValue(int rawValue) noexcept;
/// "NORMAL", "TUTORIAL", "FTP".
VEXLOCONTAINER_EXPORT std::string description(ClassType type);
/// The request-parameter form; the same text as description.
VEXLOCONTAINER_EXPORT std::string param(ClassType type);
/// The first type (in raw-value order) whose description equals `text` upper-cased; normal
/// when none does (only "FTP" gives FTPTest).
VEXLOCONTAINER_EXPORT ClassType getClassTypeWithText(std::string_view text);

} // namespace VexloContainer
