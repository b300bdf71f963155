#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <variant>

#include "Foundation/Uuid.h"
#include "VexloContainer/ObjectID.h"

namespace VexloComponents {

/// The places where keyboard focus can rest in the screens: dashboard sections, rows of activity
/// lists (by stored record or by UUID), menu and player buttons and the navigation bar. Screens
/// keep an optional one as view state. Thread contract: a value type; any thread.
///
/// The focus operations that name these places on other platforms (`vexloFocusSection`,
/// `customFocused`, `customPrefersDefaultFocus` (true when left out), `customFocusScope`) are
/// no-ops on this one: they would return the view unchanged, so none is declared and the QML
/// screens rely on Qt Quick's own Tab chain.
class FocusFields {
public:
    enum class Case : std::uint8_t {
        dashboard,
        featured,
        lastActivities,
        randomClass,
        row,
        rowUUID,
        closeMenu,
        playOrPause,
        devicesButton,
        closeButton,
        navigationBar,
    };

    /// A plain case; `row` and `rowUUID` are made with `row(id)` and `rowUUID(id)`.
    static FocusFields plain(Case kind);
    static FocusFields row(VexloContainer::ObjectID id) { return FocusFields(id); }
    static FocusFields rowUUID(Foundation::Uuid id) { return FocusFields(id); }

    [[nodiscard]] Case kind() const;

    friend bool operator==(const FocusFields&, const FocusFields&) = default;

private:
    using Value = std::variant<Case, VexloContainer::ObjectID, Foundation::Uuid>;
    explicit FocusFields(Value value) : m_value(std::move(value)) {}
    friend struct std::hash<FocusFields>;
    Value m_value;
};

} // namespace VexloComponents

/// The case's position, then the carried identifier: equal values hash alike.
template <>
struct std::hash<VexloComponents::FocusFields> {
    std::size_t operator()(const VexloComponents::FocusFields& field) const noexcept;
};
