#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// An sRGB colour with straight (not premultiplied) alpha, 8 bits per channel.
struct VEXLODEZEDOZUI_EXPORT Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// The names of the theme colours. Each name is also the colour's asset name, spelled as the
/// enumerator; its highlighted variant is the same name followed by "HighLighted".
/// Thread contract: plain values and pure functions, usable from any thread.
enum class Palette : std::uint8_t {
    primary,
    primary80,
    secondary,
    secondary80,
    secondary60,
    secondary40,
    secondary20,
    secondary10,
    secondaryAlpha80,
    secondaryAlpha60,
    secondaryAlpha40,
    secondaryAlpha20,
    secondaryAlpha10,
    error,
    success,
    background,
    zone1,
    zone2,
    zone3,
    zone4,
    zone5,
};

inline constexpr std::size_t paletteCount = 21;

/// Every palette case in declaration order.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT const std::array<Palette, paletteCount>& allPaletteCases();

/// The raw value (and asset name) of a palette case, e.g. "secondaryAlpha10".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view rawValue(Palette palette);

/// The case whose raw value is exactly `name` (case-sensitive, whole string), or none.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::optional<Palette> paletteFromRawValue(std::string_view name);

/// The asset name of the case's highlighted variant: the raw value followed by "HighLighted".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string highlightedAssetName(Palette palette);

/// The five training-zone colours.
enum class Zones : std::uint8_t { zone1, zone2, zone3, zone4, zone5 };

[[nodiscard]] VEXLODEZEDOZUI_EXPORT const std::array<Zones, 5>& allZoneCases();

/// "zone" followed by the decimal digit of the case's ordinal plus one ("zone3" for `zone3`).
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string zoneAssetName(Zones zone);

/// The zone for an index 0...4, or none outside that range.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::optional<Zones> zoneFromIndex(long long index);

/// The colour catalogue that backs the asset names: the program's dark theme. Names that have no
/// entry give none; callers decide what to draw then.
/// Thread contract: immutable after construction; any thread may read it.
class VEXLODEZEDOZUI_EXPORT ColorCatalogue {
public:
    /// The kit's dark palette with every name and its "HighLighted" variant.
    [[nodiscard]] static const ColorCatalogue& darkTheme();

    /// The colour of an asset name (a palette raw value, its highlighted variant, or "strava").
    [[nodiscard]] std::optional<Rgba> color(std::string_view assetName) const;

    /// Shorthands for a palette case and its highlighted variant.
    [[nodiscard]] Rgba color(Palette palette) const;
    [[nodiscard]] Rgba colorHighlighted(Palette palette) const;

private:
    ColorCatalogue();
    std::array<Rgba, paletteCount> m_colors{};
    std::array<Rgba, paletteCount> m_highlighted{};
};

} // namespace VexloDezedozUI
