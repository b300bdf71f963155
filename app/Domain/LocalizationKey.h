#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace VexloDomain {

/// A key of the program's string tables. Keys are written out literally at the place that uses
/// them (`LocalizationKey{"LEVEL.EASY"}`), so the string-table test can find every key in the
/// sources and check that the English table has it. A plain value.
struct LocalizationKey {
    std::string_view key;

    friend bool operator==(const LocalizationKey&, const LocalizationKey&) = default;
};

/// Turns a key into the text shown; the program hands in its merged string tables, which give
/// the key itself when they have no entry.
using Localizer = std::function<std::string(std::string_view key)>;

/// The localizer without tables: every key shows as itself.
inline std::string keyAsText(std::string_view key)
{
    return std::string(key);
}

} // namespace VexloDomain
