#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace VexloCatalogue {

/// The kinds of class a filter could pick; the raw value is the service's number.
enum class ClassTypeFilter : std::int64_t { normal = 0, tutorial = 1, FTPTest = 2 };

/// "NORMAL", "TUTORIAL" or "FTP" (also the kind's description).
const char* text(ClassTypeFilter classType);
/// The first kind, in raw-value order, whose text equals `text` upper-cased; none otherwise
/// ("tutorial" gives `tutorial`, "FTPTest" nothing).
std::optional<ClassTypeFilter> classTypeFilter(std::string_view text);

} // namespace VexloCatalogue
