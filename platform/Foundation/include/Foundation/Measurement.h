#pragma once

#include <string>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// What a unit measures; only units of one dimension convert into each other.
enum class UnitDimension { mass, length, speed, power, duration, frequency, energy, custom };

/// A unit of measure: its dimension, its symbol as the program shows it ("kg", "lb",
/// "km/h", "W") and its size in the dimension's base unit (kilograms, metres, metres per second,
/// watts, seconds, hertz, joules). Thread contract: a value type; any thread.
class FOUNDATION_EXPORT Unit {
public:
    /// A unit that is only a symbol ("PPM"); it converts to nothing but itself.
    explicit Unit(std::string symbol) : m_dimension(UnitDimension::custom), m_symbol(std::move(symbol)) {}
    Unit(UnitDimension dimension, std::string symbol, double coefficient)
        : m_dimension(dimension), m_symbol(std::move(symbol)), m_coefficient(coefficient)
    {}

    UnitDimension dimension() const { return m_dimension; }
    const std::string& symbol() const { return m_symbol; }
    /// Base units per one of this unit (0.45359237 for pounds).
    double coefficient() const { return m_coefficient; }

    friend bool operator==(const Unit&, const Unit&) = default;

private:
    UnitDimension m_dimension;
    std::string m_symbol;
    double m_coefficient = 1.0;
};

/// The units the program uses, with the symbols it shows and their exact factors.
namespace Units {
FOUNDATION_EXPORT Unit grams();
FOUNDATION_EXPORT Unit kilograms();
FOUNDATION_EXPORT Unit poundsMass();
FOUNDATION_EXPORT Unit meters();
FOUNDATION_EXPORT Unit kilometers();
FOUNDATION_EXPORT Unit miles();
FOUNDATION_EXPORT Unit metersPerSecond();
FOUNDATION_EXPORT Unit kilometersPerHour();
FOUNDATION_EXPORT Unit milesPerHour();
FOUNDATION_EXPORT Unit watts();
FOUNDATION_EXPORT Unit milliseconds();
FOUNDATION_EXPORT Unit seconds();
FOUNDATION_EXPORT Unit minutes();
FOUNDATION_EXPORT Unit hours();
FOUNDATION_EXPORT Unit hertz();
/// Counts per second; the program keeps beats per minute in it unconverted.
FOUNDATION_EXPORT Unit framesPerSecond();
FOUNDATION_EXPORT Unit kilocalories();
FOUNDATION_EXPORT Unit kilojoules();
} // namespace Units

/// A value with its unit. Thread contract: a value type; any thread.
struct FOUNDATION_EXPORT Measurement {
    double value = 0;
    Unit unit;

    /// The same quantity in another unit of the same dimension; unchanged when the dimensions differ.
    Measurement converted(const Unit& target) const;
    /// Whether the two units convert into each other.
    static bool canConvert(const Unit& from, const Unit& to);

    friend bool operator==(const Measurement&, const Measurement&) = default;
};

} // namespace Foundation
