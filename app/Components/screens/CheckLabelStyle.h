#pragma once

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/UserInterfaceIdiom.h"

namespace VexloComponents {

/// The label of a list of options that marks the chosen one: a checkmark (kept in place but
/// transparent when not chosen; absent on phones), the title, a spacer and a small icon, in the
/// primary colour when chosen and white otherwise. Thread contract: pure.
struct CheckLabelStyle {
    static constexpr double spacing = 8;
    static constexpr double iconPointSize = 10;
    static constexpr const char* checkmarkImage = "checkmark";

    /// Whether the row reserves the checkmark's place.
    [[nodiscard]] static bool showsCheckmark(VexloDezedozUI::UserInterfaceIdiom idiom)
    {
        return idiom != VexloDezedozUI::UserInterfaceIdiom::phone;
    }
    [[nodiscard]] static double checkmarkOpacity(bool isChecked) { return isChecked ? 1 : 0; }
    [[nodiscard]] static VexloDezedozUI::ColorRef foregroundColor(bool isChecked)
    {
        return isChecked ? VexloDezedozUI::ColorRef::asset(VexloDezedozUI::Palette::primary)
                         : VexloDezedozUI::ColorRef::white();
    }
};

} // namespace VexloComponents
