#include "ThemeColor.h"

#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {

QColor themeColor(std::string_view name, double opacity)
{
    QColor color(0, 0, 0, 0);
    if (name == "white") {
        color = QColor(255, 255, 255);
    } else if (name == "black") {
        color = QColor(0, 0, 0);
    } else if (const auto rgba = VexloDezedozUI::ColorCatalogue::darkTheme().color(name)) {
        color = QColor(rgba->red, rgba->green, rgba->blue, rgba->alpha);
    }
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace VexloComponents
