#include "VexloDezedozUI/ColorTheme.h"

#include <algorithm>

#include "VexloDezedozUI/ColorRef.h"

namespace VexloDezedozUI {
namespace {

constexpr std::array<std::string_view, paletteCount> kNames{
    "primary",
    "primary80",
    "secondary",
    "secondary80",
    "secondary60",
    "secondary40",
    "secondary20",
    "secondary10",
    "secondaryAlpha80",
    "secondaryAlpha60",
    "secondaryAlpha40",
    "secondaryAlpha20",
    "secondaryAlpha10",
    "error",
    "success",
    "background",
    "zone1",
    "zone2",
    "zone3",
    "zone4",
    "zone5",
};

constexpr std::string_view kHighlightedSuffix = "HighLighted";

// Named assets beside the palette: the connections screen's partner colour.
constexpr std::string_view kStravaName = "strava";
constexpr Rgba kStrava{0xFC, 0x4C, 0x02, 0xFF};

// The dark theme: a bright accent over near-black surfaces; the alpha steps are the surface colour
// at reduced opacity.
constexpr std::array<Rgba, paletteCount> kDark{{
    {0xFF, 0x6B, 0x2C, 0xFF}, // primary
    {0xFF, 0x89, 0x56, 0xFF}, // primary80
    {0x15, 0x17, 0x1C, 0xFF}, // secondary
    {0x2B, 0x2E, 0x35, 0xFF}, // secondary80
    {0x4A, 0x4E, 0x57, 0xFF}, // secondary60
    {0x7D, 0x81, 0x8B, 0xFF}, // secondary40
    {0xB9, 0xBC, 0xC3, 0xFF}, // secondary20
    {0xDC, 0xDE, 0xE2, 0xFF}, // secondary10
    {0x15, 0x17, 0x1C, 0xCC}, // secondaryAlpha80
    {0x15, 0x17, 0x1C, 0x99}, // secondaryAlpha60
    {0x15, 0x17, 0x1C, 0x66}, // secondaryAlpha40
    {0x15, 0x17, 0x1C, 0x33}, // secondaryAlpha20
    {0x15, 0x17, 0x1C, 0x1A}, // secondaryAlpha10
    {0xE5, 0x48, 0x4D, 0xFF}, // error
    {0x30, 0xA4, 0x6C, 0xFF}, // success
    {0x0B, 0x0C, 0x0F, 0xFF}, // background
    {0x8E, 0x9A, 0xAF, 0xFF}, // zone1
    {0x3E, 0x9B, 0xFF, 0xFF}, // zone2
    {0x30, 0xC4, 0x8D, 0xFF}, // zone3
    {0xF5, 0xB7, 0x0A, 0xFF}, // zone4
    {0xF0, 0x50, 0x3C, 0xFF}, // zone5
}};

// Highlighted variants lift the colour a fifth of the way toward white, keeping its alpha.
Rgba highlight(Rgba color)
{
    auto lift = [](std::uint8_t channel) { return static_cast<std::uint8_t>(channel + (255 - channel) / 5); };
    return {lift(color.red), lift(color.green), lift(color.blue), color.alpha};
}

} // namespace

const std::array<Palette, paletteCount>& allPaletteCases()
{
    static const std::array<Palette, paletteCount> cases = [] {
        std::array<Palette, paletteCount> result{};
        for (std::size_t i = 0; i < paletteCount; ++i) {
            result[i] = static_cast<Palette>(i);
        }
        return result;
    }();
    return cases;
}

std::string_view rawValue(Palette palette)
{
    return kNames.at(static_cast<std::size_t>(palette));
}

std::optional<Palette> paletteFromRawValue(std::string_view name)
{
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) {
        return std::nullopt;
    }
    return static_cast<Palette>(std::distance(kNames.begin(), found));
}

std::string highlightedAssetName(Palette palette)
{
    return std::string(rawValue(palette)) + std::string(kHighlightedSuffix);
}

const std::array<Zones, 5>& allZoneCases()
{
    static constexpr std::array<Zones, 5> cases{Zones::zone1, Zones::zone2, Zones::zone3, Zones::zone4, Zones::zone5};
    return cases;
}

std::string zoneAssetName(Zones zone)
{
    return "zone" + std::to_string(static_cast<int>(zone) + 1);
}

std::optional<Zones> zoneFromIndex(long long index)
{
    if (index < 0 || index > 4) {
        return std::nullopt;
    }
    return static_cast<Zones>(index);
}

ColorCatalogue::ColorCatalogue() : m_colors(kDark)
{
    for (std::size_t i = 0; i < paletteCount; ++i) {
        m_highlighted[i] = highlight(m_colors[i]);
    }
}

const ColorCatalogue& ColorCatalogue::darkTheme()
{
    static const ColorCatalogue catalogue;
    return catalogue;
}

std::optional<Rgba> ColorCatalogue::color(std::string_view assetName) const
{
    if (const auto palette = paletteFromRawValue(assetName)) {
        return color(*palette);
    }
    if (assetName == kStravaName) {
        return kStrava;
    }
    if (assetName.ends_with(kHighlightedSuffix)) {
        if (const auto palette =
                paletteFromRawValue(assetName.substr(0, assetName.size() - kHighlightedSuffix.size()))) {
            return colorHighlighted(*palette);
        }
    }
    return std::nullopt;
}

Rgba ColorCatalogue::color(Palette palette) const
{
    return m_colors.at(static_cast<std::size_t>(palette));
}

Rgba ColorCatalogue::colorHighlighted(Palette palette) const
{
    return m_highlighted.at(static_cast<std::size_t>(palette));
}

Rgba ColorRef::resolve(const ColorCatalogue& catalogue) const
{
    Rgba color{0, 0, 0, 0};
    if (const auto* name = std::get_if<std::string>(&base)) {
        color = catalogue.color(*name).value_or(Rgba{0, 0, 0, 0});
    } else {
        color = std::get<Rgba>(base);
    }
    const double alpha = std::clamp(static_cast<double>(color.alpha) * opacity, 0.0, 255.0);
    color.alpha = static_cast<std::uint8_t>(alpha + 0.5);
    return color;
}

} // namespace VexloDezedozUI
