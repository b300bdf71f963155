#include "VexloDezedozUI/FontScale.h"

#include <array>
#include <cstddef>

namespace VexloDezedozUI {
namespace {

struct Entry {
    std::string_view name;
    FontSpec spec;
};

constexpr FontSpec heading(double size)
{
    return {FontFamily::gothic, size, FontWeight::semiBold};
}
constexpr FontSpec body(double size)
{
    return {FontFamily::grotesk, size, FontWeight::semiBold};
}
constexpr FontSpec systemFont(double size, FontWeight weight)
{
    return {FontFamily::system, size, weight};
}

constexpr std::array<Entry, 24> kFonts{{
    {"headingXXL", heading(200)},
    {"headingXL", heading(80)},
    {"headingL", heading(56)},
    {"headingM", heading(40)},
    {"headingS", heading(32)},
    {"headingXS", heading(24)},
    {"heading2XS", heading(20)},
    {"heading3XS", heading(16)},
    {"bodyXS", body(12)},
    {"bodyS", body(14)},
    {"bodyM", body(16)},
    {"bodyL", body(20)},
    {"bodyXL", body(24)},
    {"gothicMegaBig", heading(200)},
    {"gothicXLTitle", heading(56)},
    {"gothicLargeTitle", heading(40)},
    {"gothicTitle", heading(24)},
    {"gothicHeadline", heading(16)},
    {"gothicHSubheadline", heading(14)},
    {"systemXLTitle", systemFont(56, FontWeight::heavy)},
    {"systemLargeTitle", systemFont(40, FontWeight::heavy)},
    {"systemTitle", systemFont(24, FontWeight::heavy)},
    {"systemHeadline", systemFont(16, FontWeight::heavy)},
    {"systemSubheadline", systemFont(14, FontWeight::regular)},
}};

constexpr std::array<NamedFont, 13> kTextStyles{
    NamedFont::bodyXS,     NamedFont::bodyS,      NamedFont::bodyM,      NamedFont::bodyL,    NamedFont::bodyXL,
    NamedFont::heading3XS, NamedFont::heading2XS, NamedFont::headingXS,  NamedFont::headingS, NamedFont::headingM,
    NamedFont::headingL,   NamedFont::headingXL,  NamedFont::headingXXL,
};

} // namespace

std::string_view postScriptName(FontFamily family)
{
    switch (family) {
    case FontFamily::gothic:
        return "HKGothic-SemiBold";
    case FontFamily::grotesk:
        return "HKGrotesk-SemiBold";
    case FontFamily::system:
        break;
    }
    return {};
}

FontSpec namedFont(NamedFont font)
{
    return kFonts.at(static_cast<std::size_t>(font)).spec;
}

std::string_view fontName(NamedFont font)
{
    return kFonts.at(static_cast<std::size_t>(font)).name;
}

FontSpec gothic(double size)
{
    return heading(size);
}

FontSpec grotesk(double size)
{
    return body(size);
}

NamedFont textStyleFont(TextStyle style)
{
    return kTextStyles.at(static_cast<std::size_t>(style));
}

} // namespace VexloDezedozUI
