#pragma once

#include "VexloDezedozUI/ColorRef.h"

namespace VexloComponents {

/// The app's hold-to-confirm button (not the kit's button of the same name): a 164 x 56 frame with
/// a 1-point error-coloured border of radius 8; while a press is in progress (`isPulse`) the title
/// turns error-coloured and the fill deepens from 10 % to 30 % error, each change over 0.7 s. The
/// action fires once a press has lasted `minimumDuration` without moving more than 44 points.
/// Thread contract: pure.
struct LongPressButtonType1 {
    static constexpr double width = 164;
    static constexpr double height = 56;
    static constexpr double cornerRadius = 8;
    static constexpr double lineWidth = 1;
    static constexpr double maximumDistance = 44;
    static constexpr int pulseAnimationMs = 700;

    [[nodiscard]] static VexloDezedozUI::ColorRef textColor(bool isPulse)
    {
        return isPulse ? VexloDezedozUI::ColorRef::asset(VexloDezedozUI::Palette::error)
                       : VexloDezedozUI::ColorRef::white();
    }
    [[nodiscard]] static VexloDezedozUI::ColorRef fillColor(bool isPulse)
    {
        return VexloDezedozUI::ColorRef::asset(VexloDezedozUI::Palette::error).times(isPulse ? 0.3 : 0.1);
    }
};

} // namespace VexloComponents
