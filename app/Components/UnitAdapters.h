#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Domain/LocalicedMultipleOptions.h"
#include "Foundation/Locale.h"
#include "Foundation/Measurement.h"

/// The one place where bare numbers become measurements and measurements become display text.
/// Makers that round do so halves away from zero (72.5 gives 73) before widening to double.
/// Texts are written by fresh ICU formatters in the given locale (by default the current one);
/// distance and speed follow its measurement system (kilometres or miles); a number that cannot
/// be written reads "--". Thread contract: pure functions; any thread.
namespace VexloComponents {

/// The three value texts of any measurement.
namespace MeasurementTexts {
/// The value in its own unit, at most two fraction digits cut toward negative infinity, with the
/// locale's separators (1234.567 reads 1,234.56 in English; 70 reads 70).
std::string formattedValue(const Foundation::Measurement& measurement,
                           const Foundation::Locale& locale = Foundation::Locale::current());
/// A whole number with the locale's grouping, halves up (99.5 reads 100; 1234 reads 1,234).
std::string formattedRoundedValue(const Foundation::Measurement& measurement,
                                  const Foundation::Locale& locale = Foundation::Locale::current());
/// `formattedValue`, a space and the unit's symbol upper-cased ("70 KG").
std::string formattedValueWithSymbol(const Foundation::Measurement& measurement,
                                     const Foundation::Locale& locale = Foundation::Locale::current());
/// The value in seconds of a duration.
double inSeconds(const Foundation::Measurement& duration);
} // namespace MeasurementTexts

struct PowerAdapter {
    static Foundation::Measurement makeMeasurement(float watts);
};

/// Revolutions a minute, kept in the frequency carrier unit unconverted.
struct CadenceAdapter {
    static Foundation::Measurement makeMeasurement(float rpm);
};

/// Beats a minute, kept in the frequency carrier unit unconverted.
struct HeartRateAdapter {
    static Foundation::Measurement makeMeasurement(float bpm);
};

struct CaloriesAdapter {
    static Foundation::Measurement makeMeasurement(float kilocalories);
};

struct SpeedApdater {
    /// Not rounded.
    static Foundation::Measurement makeMeasurement(float metersPerSecond);
    /// The average of the samples' speeds (metres a second, summed in single precision; 0 without
    /// samples) in km/h or mph: the value text and the unit ("KM/H" or "MPH").
    static std::pair<std::string, std::string> format(std::span<const double> speeds,
                                                      const Foundation::Locale& locale = Foundation::Locale::current());
};

struct DistanceAdapter {
    /// Metres ridden at `metersPerSecond` for `seconds`.
    static Foundation::Measurement makeMeasurement(float metersPerSecond, double seconds);
    /// The length in kilometres where the locale is metric, else in miles.
    static Foundation::Measurement localized(const Foundation::Measurement& length,
                                             const Foundation::Locale& locale = Foundation::Locale::current());
    /// `meters` as the value text and the unit ("KM" or "MI"): 12345 m reads 12.34 KM or 7.67 MI.
    static std::pair<std::string, std::string> format(double meters,
                                                      const Foundation::Locale& locale = Foundation::Locale::current());
};

/// The rider's weight; its mass unit is the rider's choice, not the locale's.
struct WeightAdapter {
    Foundation::Measurement measurement;

    static Foundation::Measurement makeMeasurement(float grams);
    /// The weight in `unit` with its symbol ("70 KG", "154.32 LB").
    std::string displayText(const Foundation::Unit& unit,
                            const Foundation::Locale& locale = Foundation::Locale::current()) const;
    /// Whole kilograms, or whole pounds when `imperial`, cut toward zero, plain digits (70.9 kg
    /// reads 70). A weight that is not finite reads "--"; one beyond 64 bits its nearest end.
    static std::string roundedWeightText(double kilograms, bool imperial);
    /// The short unit label of the weight in `unit` ("kg", "lb").
    static std::string unitString(const Foundation::Unit& unit, const Foundation::Measurement& weight);
};

/// The weekly training hours a rider can pick, in order.
struct TrainingHoursAdapter : VexloDomain::LocalicedMultipleOptions<TrainingHoursAdapter> {
    static const std::vector<VexloDomain::LocalizationKey>& options();
};

struct GenderAdapter : VexloDomain::LocalicedMultipleOptions<GenderAdapter> {
    static const std::vector<VexloDomain::LocalizationKey>& options();
};

} // namespace VexloComponents
