#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "profiles/PolynomialCalculator.h"

namespace VXCommDeviceFramework {

/// Power curves of trainers that do not measure power: a polynomial of one or two inputs per
/// manufacturer and model, in the units each curve was fitted for. The table is built once and
/// never changes; any thread.
class PowerCurve {
public:
    struct Curve {
        std::string name;
        std::vector<PolynomialTerm> terms;
        std::vector<std::pair<double, double>> limits;
    };

    /// (manufacturer << 16) | model.
    [[nodiscard]] static int key(int manufacturer, int model) { return (manufacturer << 16) | model; }
    [[nodiscard]] static const Curve* getCurve(int manufacturer, int model);
    [[nodiscard]] static bool hasPowerCurve(int manufacturer, int model);
    /// Empty when there is no curve.
    [[nodiscard]] static std::string powerCurveName(int manufacturer, int model);
    /// NaN when there is no curve.
    [[nodiscard]] static double calculatePowerCurve(int manufacturer, int model, double x0, double x1);
    /// Every key, ascending.
    [[nodiscard]] static std::vector<int> powerCurveList();
    [[nodiscard]] static int powerCurveManufacturer(int key) { return key >> 16; }
    [[nodiscard]] static int powerCurveModel(int key) { return key & 0xFF; }
};

} // namespace VXCommDeviceFramework
