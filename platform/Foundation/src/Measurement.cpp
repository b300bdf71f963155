/*
 * Defines the units and converts measurements between them. A unit's coefficient turns a value
 * into the base of its dimension, the unit with coefficient 1.0, such as kilograms or meters; the
 * energy units count in joules. A conversion first passes canConvert, then goes through that base.
 */
#include "Foundation/Measurement.h"

namespace Foundation {

namespace Units {
Unit grams()
{
    return Unit(UnitDimension::mass, "g", 0.001);
}
Unit kilograms()
{
    return Unit(UnitDimension::mass, "kg", 1.0);
}
Unit poundsMass()
{
    return Unit(UnitDimension::mass, "lb", 0.45359237);
}
Unit meters()
{
    return Unit(UnitDimension::length, "m", 1.0);
}
Unit kilometers()
{
    return Unit(UnitDimension::length, "km", 1000.0);
}
Unit miles()
{
    return Unit(UnitDimension::length, "mi", 1609.344);
}
Unit metersPerSecond()
{
    return Unit(UnitDimension::speed, "m/s", 1.0);
}
Unit kilometersPerHour()
{
    return Unit(UnitDimension::speed, "km/h", 1000.0 / 3600.0);
}
Unit milesPerHour()
{
    return Unit(UnitDimension::speed, "mph", 1609.344 / 3600.0);
}
Unit watts()
{
    return Unit(UnitDimension::power, "W", 1.0);
}
Unit milliseconds()
{
    return Unit(UnitDimension::duration, "ms", 0.001);
}
Unit seconds()
{
    return Unit(UnitDimension::duration, "s", 1.0);
}
Unit minutes()
{
    return Unit(UnitDimension::duration, "min", 60.0);
}
Unit hours()
{
    return Unit(UnitDimension::duration, "hr", 3600.0);
}
Unit hertz()
{
    return Unit(UnitDimension::frequency, "Hz", 1.0);
}
Unit framesPerSecond()
{
    return Unit(UnitDimension::frequency, "FPS", 1.0);
}
Unit kilocalories()
{
    return Unit(UnitDimension::energy, "kCal", 4184.0);
}
Unit kilojoules()
{
    return Unit(UnitDimension::energy, "kJ", 1000.0);
}
} // namespace Units

// Custom units share no base, so a custom unit converts only to a unit equal to itself.
bool Measurement::canConvert(const Unit& from, const Unit& to)
{
    if (from.dimension() == UnitDimension::custom || to.dimension() == UnitDimension::custom) {
        return from == to;
    }
    return from.dimension() == to.dimension();
}

Measurement Measurement::converted(const Unit& target) const
{
    // An impossible conversion raises no error: the result keeps the old unit, so a caller that
    // needs the target asks canConvert first.
    if (!canConvert(unit, target)) {
        return *this;
    }
    if (unit == target) {
        return *this;
    }
    // 5 km in miles is 5 * 1000 / 1609.344, about 3.107.
    return Measurement{value * unit.coefficient() / target.coefficient(), target};
}

} // namespace Foundation
