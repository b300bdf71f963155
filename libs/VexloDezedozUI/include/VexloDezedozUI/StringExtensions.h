#pragma once

#include <string>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Text helpers on UTF-8 strings. Casing follows Unicode rules ("ß" upper-cases to "SS").
/// Thread contract: pure functions, usable from any thread.

/// Lower-cases the text, then upper-cases every letter that starts a word. A word starts at the
/// first letter after the start or after white space; digits and punctuation neither start nor
/// end a word ("3rd place" -> "3Rd Place", "jean-luc" -> "Jean-luc").
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string wordCapitalized(std::string_view text);

/// Lower-cases the text and upper-cases only its first letter, wherever it stands.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string firstCapitalized(std::string_view text);

/// The name followed by "_" and `languageCode`; the name unchanged when the code is empty.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string localizedImageName(std::string_view name,
                                                                   std::string_view languageCode);

/// The same with the language code of the process's current locale.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string localizedImageName(std::string_view name);

} // namespace VexloDezedozUI
