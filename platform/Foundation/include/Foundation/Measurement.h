#pragma once

#include <string>

namespace Foundation {

/// What a unit measures; only units of one dimension convert into each other.
enum class UnitDimension { mass, length, speed, power, duration, frequency, energy, custom };

/// A unit of measure: its dimension, its symbol as the program shows it ("kg", "lb",
/// "km/h", "W") and its size in the dimension's base unit (kilograms, metres, metres per second,
/// watts, seconds, hertz, joules). Thread contract: a value type; any thread.
class Unit {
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
Unit grams();
Unit kilograms();
Unit poundsMass();
Unit meters();
Unit kilometers();
Unit miles();
Unit metersPerSecond();
Unit kilometersPerHour();
Unit milesPerHour();
Unit watts();
Unit milliseconds();
Unit seconds();
Unit minutes();
Unit hours();
Unit hertz();
/// Counts per second; the program keeps beats per minute in it unconverted.
Unit framesPerSecond();
Unit kilocalories();
Unit kilojoules();
} // namespace Units

/// A value with its unit. Thread contract: a value type; any thread.
struct Measurement {
    double value = 0;
    Unit unit;

    /// The same quantity in another unit of the same dimension; unchanged when the dimensions differ.
    Measurement converted(const Unit& target) const;
    /// Whether the two units convert into each other.
    static bool canConvert(const Unit& from, const Unit& to);

    friend bool operator==(const Measurement&, const Measurement&) = default;
};

} // namespace Foundation
