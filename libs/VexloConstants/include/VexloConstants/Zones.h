#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <vector>

#include "VexloConstants/Color.h"
#include "VexloConstants/VexloConstantsExport.h"

namespace VexloConstants {

/// What every training zone tells: its number within its kind (1 to 5), its inclusive bounds in
/// percent of the rider's reference value, its drawing offsets from the top of a zone gauge
/// (percent points), its width and its colour.
template <class T>
concept ZonesProtocol = requires(const T& zone)
{
    {
        zone.number()
        } -> std::same_as<int>;
    {
        zone.min()
        } -> std::same_as<int>;
    {
        zone.max()
        } -> std::same_as<int>;
    {
        zone.minDraw()
        } -> std::same_as<int>;
    {
        zone.maxDraw()
        } -> std::same_as<int>;
    {
        zone.dif()
        } -> std::same_as<int>;
    {
        zone.color()
        } -> std::same_as<Color>;
};

/// The five power zones (percent of the functional threshold power) and the five pulse zones
/// (percent of the maximum heart rate). Write `Zones::z3`, `Zones::z1P`. A constant value; any
/// thread.
class VEXLOCONSTANTS_EXPORT Zones {
public:
    enum Case : int { z1, z2, z3, z4, z5, z1P, z2P, z3P, z4P, z5P };

    constexpr Zones(Case value) noexcept : m_case(value) {} // NOLINT: cases convert implicitly

    /// The zone of raw value 0 to 9; no zone for any other value.
    [[nodiscard]] static constexpr std::optional<Zones> fromRawValue(int rawValue) noexcept
    {
        if (rawValue < z1 || rawValue > z5P) {
            return std::nullopt;
        }
        return Zones(static_cast<Case>(rawValue));
    }

    [[nodiscard]] constexpr int rawValue() const noexcept { return m_case; }
    [[nodiscard]] constexpr Case value() const noexcept { return m_case; }
    [[nodiscard]] constexpr bool isPowerZone() const noexcept { return m_case <= z5; }

    [[nodiscard]] int number() const noexcept;
    [[nodiscard]] int min() const noexcept;
    [[nodiscard]] int max() const noexcept;
    [[nodiscard]] int minDraw() const noexcept;
    [[nodiscard]] int maxDraw() const noexcept;
    [[nodiscard]] int dif() const noexcept;
    [[nodiscard]] Color color() const noexcept;

    /// The ten zones in raw-value order.
    [[nodiscard]] static constexpr std::array<Zones, 10> allCases() noexcept
    {
        return {z1, z2, z3, z4, z5, z1P, z2P, z3P, z4P, z5P};
    }
    /// `z1` to `z5`, a new list at each call.
    [[nodiscard]] static std::vector<Zones> powerZones();
    /// `z1P` to `z5P`, a new list at each call.
    [[nodiscard]] static std::vector<Zones> pulseZones();

    /// Height of a gauge in percent points: 120 for power, 50 for pulse.
    [[nodiscard]] static constexpr int scale(bool isPowerZone) noexcept { return isPowerZone ? 120 : 50; }
    /// A length of `scaleTo` percent points in drawing units of a gauge `heightContainer` high.
    [[nodiscard]] static constexpr double scale(bool isPowerZone, double heightContainer, double scaleTo) noexcept
    {
        return heightContainer * scaleTo / (isPowerZone ? 120.0 : 50.0);
    }

    /// The power zone at `index`, clamped to 0..4 (this zone's own value does not matter).
    [[nodiscard]] Zones powerZoneWithIndex(int index) const noexcept;
    /// The pulse zone at `index`, clamped to 0..4 (this zone's own value does not matter).
    [[nodiscard]] Zones pulseZoneWithIndex(int index) const noexcept;

    friend constexpr bool operator==(Zones, Zones) noexcept = default;

private:
    Case m_case;
};

static_assert(ZonesProtocol<Zones>);

} // namespace VexloConstants

template <>
struct VEXLOCONSTANTS_EXPORT std::hash<VexloConstants::Zones> {
    std::size_t operator()(VexloConstants::Zones zone) const noexcept { return std::hash<int>{}(zone.rawValue()); }
};
