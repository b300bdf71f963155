#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The tags of the styled-text markup. The kit only recognises tags; it renders nothing.
/// Thread contract: pure functions, usable from any thread.
enum class FormatAttributes : std::uint8_t {
    boldBeginning,
    boldEnding,
    colorBeginning,
    colorEnding,
    title1Beginning,
    title1Ending,
    title2Beginning,
    title2Ending,
    title3Beginning,
    title3Ending,
    bodyBeginning,
    bodyEnding,
    headlineBeginning,
    headlineEnding,
    subheadBeginning,
    subheadEnding,
    footnoteBeginning,
    footnoteEnding,
    caption1Beginning,
    caption1Ending,
    caption2Beginning,
    caption2Ending,
    calloutBeginning,
    calloutEnding,
};

[[nodiscard]] VEXLODEZEDOZUI_EXPORT const std::array<FormatAttributes, 24>& allFormatAttributes();

/// The literal tag, e.g. "<b>"; for `colorBeginning` the shape "<color=#XXXXXX>".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view tag(FormatAttributes attribute);

/// The ICU pattern that recognises the tag; the tag itself except for `colorBeginning`.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view regExFindMatchString(FormatAttributes attribute);

/// The number of characters of `tag`.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::size_t indexJump(FormatAttributes attribute);

/// Whether the tag begins at character position `index` of the UTF-8 `text`. Positions count
/// user-perceived characters (grapheme clusters), not bytes.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT bool comesTag(FormatAttributes attribute, std::string_view text, std::size_t index);

/// For a colour tag at `index`: its number sign and six hexadecimal digits in the text's letter
/// case ("#A0b1C2"); the empty string when no complete colour tag starts there.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string getColor(FormatAttributes attribute, std::string_view text,
                                                         std::size_t index);

} // namespace VexloDezedozUI
