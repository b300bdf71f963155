/*
 * Serves QML the colours of the dark theme, looked up by asset name in ColorCatalogue, along with
 * a few colours computed from them. Unknown names and indexes become transparent colours, so a
 * binding always gets a QColor.
 */
#include "Theme.h"

#include <algorithm>

#include "QtConversions.h"
#include "VexloDezedozUI/ColorTheme.h"

using namespace VexloDezedozUI;

Theme::Theme(QObject* parent) : QObject(parent) {}

QColor Theme::named(const char* name)
{
    return detail::toQColor(ColorCatalogue::darkTheme().color(name).value_or(Rgba{0, 0, 0, 0}));
}

QColor Theme::color(const QString& assetName) const
{
    return detail::toQColor(ColorCatalogue::darkTheme().color(assetName.toStdString()).value_or(Rgba{0, 0, 0, 0}));
}

QColor Theme::colorHighlighted(const QString& paletteName) const
{
    const auto palette = paletteFromRawValue(paletteName.toStdString());
    if (!palette) {
        return clear();
    }
    return detail::toQColor(ColorCatalogue::darkTheme().colorHighlighted(*palette));
}

QColor Theme::zone(int index) const
{
    const auto zone = zoneFromIndex(index);
    if (!zone) {
        return clear();
    }
    // The zone goes through its asset name, so it gets the same catalogue entry as color().
    return color(QString::fromStdString(zoneAssetName(*zone)));
}

QColor Theme::launchFrameInk() const
{
    const QColor ink(0x15, 0x17, 0x1c);
    const QColor ground = primaryVexlo();
    // Multiplies channel by channel: a ground channel of 1 keeps the ink's value and one of 0
    // gives black.
    return QColor::fromRgbF(ink.redF() * ground.redF(), ink.greenF() * ground.greenF(), ink.blueF() * ground.blueF(),
                            1);
}

QColor Theme::tint(int tint, const QColor& neutral) const
{
    constexpr int succeeded = 1;
    constexpr int failed = 2;
    switch (tint) {
    case succeeded:
        return success();
    case failed:
        return error();
    default:
        return neutral;
    }
}

QColor Theme::opacity(const QColor& color, double factor) const
{
    QColor result = color;
    // The clamp keeps the alpha in the range QColor accepts: 0.8 with factor 0.5 gives 0.4, while
    // factor 2 gives 1.6 and is cut to 1.
    result.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return result;
}

bool Theme::isPaletteName(const QString& name) const
{
    return paletteFromRawValue(name.toStdString()).has_value();
}
