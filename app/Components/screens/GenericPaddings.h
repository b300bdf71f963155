#pragma once

#include "VexloDezedozUI/UserInterfaceIdiom.h"

namespace VexloComponents {

/// Two paddings in points chosen by device idiom; without an idiom, the running device's
/// (always the desktop: 16 and 32). Thread contract: pure.
struct GenericPaddings {
    [[nodiscard]] static double byIdiom(VexloDezedozUI::UserInterfaceIdiom idiom);
    [[nodiscard]] static double large(VexloDezedozUI::UserInterfaceIdiom idiom);
    [[nodiscard]] static double byIdiom() { return byIdiom(VexloDezedozUI::getDevice()); }
    [[nodiscard]] static double large() { return large(VexloDezedozUI::getDevice()); }
};

} // namespace VexloComponents
