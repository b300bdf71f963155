#pragma once

#include <array>
#include <string_view>

namespace VexloComponents {

/// One entry of the main tab bar: an icon and a title that light up in the primary colour when
/// the entry is the selected one and are white at 60 % otherwise. Tags compare as integers only.
/// Thread contract: pure values; any thread.
struct TabItem {
    /// An image of the program's assets, always drawn as a template (in the tint, never in its
    /// own colours), or a system symbol, drawn as the symbol is.
    enum class Icon { asset, systemSymbol };

    /// The icon's and the title's colour: a theme name at an opacity.
    struct Tint {
        std::string_view color;
        double opacity;
        friend bool operator==(const Tint&, const Tint&) = default;
    };

    std::string_view icon;
    Icon iconKind;
    /// The title's string-table key.
    std::string_view titleKey;
    int tag;

    [[nodiscard]] static constexpr bool isSelected(int tag, int currentTab) noexcept { return tag == currentTab; }
    [[nodiscard]] static constexpr Tint tint(int tag, int currentTab) noexcept
    {
        return isSelected(tag, currentTab) ? Tint{"primary", 1.0} : Tint{"white", 0.6};
    }
    /// Whether the icon takes the tint (asset images) or keeps its own rendering (symbols).
    [[nodiscard]] constexpr bool rendersAsTemplate() const noexcept { return iconKind == Icon::asset; }

    /// The main tab bar's six entries in order, tagged 0 to 5.
    [[nodiscard]] static const std::array<TabItem, 6>& mainBarTabs() noexcept;
};

} // namespace VexloComponents
