#pragma once

#include <optional>

#include "VexloDezedozUI/UserInterfaceIdiom.h"

namespace VexloComponents {

/// The numeric field popup's layout by device idiom: the popup frame's side padding (16 on
/// phones, 40 elsewhere), the content's extra side padding (40 on televisions, 0 elsewhere) and the
/// popup's fixed size (800 x 600 on the desktop, none elsewhere). Thread contract: pure.
struct BasicFieldWithInfoPopupLayout {
    struct Size {
        double width;
        double height;
        friend bool operator==(const Size&, const Size&) = default;
    };

    [[nodiscard]] static double paddingHorizontalContent(VexloDezedozUI::UserInterfaceIdiom idiom)
    {
        return idiom == VexloDezedozUI::UserInterfaceIdiom::phone ? 16 : 40;
    }
    [[nodiscard]] static double contentPadding(VexloDezedozUI::UserInterfaceIdiom idiom)
    {
        return idiom == VexloDezedozUI::UserInterfaceIdiom::tv ? 40 : 0;
    }
    [[nodiscard]] static std::optional<Size> frame(VexloDezedozUI::UserInterfaceIdiom idiom)
    {
        return idiom == VexloDezedozUI::UserInterfaceIdiom::mac ? std::optional<Size>(Size{800, 600}) : std::nullopt;
    }
};

} // namespace VexloComponents
