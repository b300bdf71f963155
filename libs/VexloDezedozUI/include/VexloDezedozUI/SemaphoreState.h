#pragma once

#include <cstdint>
#include <string>

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The state of a traffic-light readiness indicator with the localisation key of its message;
/// the model of the kit's tooltip (box colour, text colour, text).
/// Thread contract: a plain value.
struct VEXLODEZEDOZUI_EXPORT SemaphoreState {
    enum class Kind : std::uint8_t { success, scanning, warning, error, secondary, primary, terciary };

    Kind kind = Kind::success;
    std::string text;

    [[nodiscard]] ColorRef color() const;
    [[nodiscard]] ColorRef textColor() const;

    friend bool operator==(const SemaphoreState&, const SemaphoreState&) = default;
};

} // namespace VexloDezedozUI
