#pragma once

#include <string_view>

#include "VexloDezedozUI/FontScale.h"
#include "VexloDezedozUI/UserInterfaceIdiom.h"
#include "VexloDezedozUI/VexloButtonStyle.h"

namespace VexloComponents {

/// The button that switches a screen between viewing and editing: "edit" while viewing, the
/// screen's second text while editing; each activation flips the screen's flag, then runs the
/// screen's action (which sees the new flag). Viewing: white outline and white title over a nearly
/// clear fill; editing: black title on a white fill. Thread contract: pure.
struct EditButton {
    struct Size {
        double width;
        double height;
        VexloDezedozUI::NamedFont font;
        friend bool operator==(const Size&, const Size&) = default;
    };

    static constexpr std::string_view viewingKey = "edit";

    [[nodiscard]] static Size size(VexloDezedozUI::UserInterfaceIdiom idiom);
    /// The title's localisation key.
    [[nodiscard]] static std::string_view titleKey(bool isEditing, std::string_view secondText)
    {
        return isEditing ? secondText : viewingKey;
    }
    [[nodiscard]] static VexloDezedozUI::VexloButtonStyle style(bool isEditing,
                                                                VexloDezedozUI::UserInterfaceIdiom idiom);
};

} // namespace VexloComponents
