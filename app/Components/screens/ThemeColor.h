#pragma once

#include <string_view>

#include <QColor>

namespace VexloComponents {

/// A theme colour by its name in the UI kit's catalogue ("zone5", "primary"); "white" and "black"
/// are the platform's own; an unknown name is clear. `opacity` multiplies the colour's alpha.
/// Thread contract: pure; any thread.
[[nodiscard]] QColor themeColor(std::string_view name, double opacity = 1.0);

} // namespace VexloComponents
