#include "profiles/PowerCurve.h"

#include <limits>

namespace VXCommDeviceFramework {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

PowerCurve::Curve oneInput(std::string name, double low, double high, std::vector<double> coefficients)
{
    PowerCurve::Curve curve{std::move(name), {}, {{low, high}}};
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        curve.terms.push_back({coefficients[i], {static_cast<int>(i)}});
    }
    return curve;
}

/// Every term x0^a * x1^b with a + b <= degree, a from the highest down, then b from the highest.
PowerCurve::Curve twoInputs(std::string name, int degree, std::vector<std::pair<double, double>> limits,
                            std::vector<double> coefficients)
{
    PowerCurve::Curve curve{std::move(name), {}, std::move(limits)};
    std::size_t next = 0;
    for (int a = degree; a >= 0; --a) {
        for (int b = degree - a; b >= 0; --b) {
            curve.terms.push_back({coefficients.at(next++), {a, b}});
        }
    }
    return curve;
}

const std::map<int, PowerCurve::Curve>& curves()
{
    static const std::map<int, PowerCurve::Curve> table = [] {
        std::map<int, PowerCurve::Curve> t;
        t.emplace(0x9001E, oneInput("Saris Wind", 25, kNone, {8.859, -1.73, 0.1015, -3.343e-05, 3.229e-06}));
        t.emplace(0x90023, oneInput("Saris Fluid2", 25, 87, {132.5, -21.17, 1.177, -0.01757, 0.0001113}));
        t.emplace(0x90037, oneInput("Saris JetFluidPro", kNone, 89, {-20.1, 5.649, -0.2396, 0.01218, -8.42e-05}));
        t.emplace(0x430030,
                  twoInputs("Vexlo Pexa", 4, {},
                            {1.42865575448871e-05, 2.64137057360495e-06, -0.00173973980264352, -1.16319624350812e-05,
                             0.00174273414507411, 0.0973192782466351, 7.37227846910071e-06, -0.00116285815562936,
                             0.0727228660175426, 0.00312098909847648, 1.62538752674149e-07, 6.72145049891706e-06,
                             -0.00251416134497151, -0.000107878608225765, -3.15369326262334e-06}));
        t.emplace(
            0x56000E,
            twoInputs("Elite Qubo Fluid", 6, {{33, 75}, {0, 95}},
                      {2.02028384414666e-07, -1.22249002787949e-07, -4.06474763314598e-05, -3.21670241056156e-07,
                       6.6674326071591e-05,  0.00159577000069375,   3.60561334994749e-07,  -2.61003487478811e-05,
                       -0.00314348267476826, -0.000134861530243809, -7.8529816947505e-08,  -1.47893620744503e-05,
                       0.00267258482275073,  0.000114680789702836,  3.35254612426159e-06,  -3.02949762536462e-09,
                       7.51871542825582e-06, -0.000728547020484178, -3.12640463142293e-05, -9.13994999870497e-07,
                       -2.2653081016437e-08, 4.26809456876738e-09,  -1.25397316892091e-06, 8.13468234344993e-05,
                       3.49106909226273e-06, 1.02062677207077e-07,  2.55670999985419e-09,  5.82138806516926e-11}));
        t.emplace(0x79001E, oneInput("Kinetic Cyclone", 33, kNone, {34.98, -4.451, 0.2684, -0.003294, 3.744e-05}));
        t.emplace(0x790023, oneInput("Kinetic Road machine", 20, 85, {-43.77, 8.765, -0.4858, 0.01775, -0.0001232}));
        return t;
    }();
    return table;
}

} // namespace

const PowerCurve::Curve* PowerCurve::getCurve(int manufacturer, int model)
{
    const auto found = curves().find(key(manufacturer, model));
    return found == curves().end() ? nullptr : &found->second;
}

bool PowerCurve::hasPowerCurve(int manufacturer, int model)
{
    return getCurve(manufacturer, model) != nullptr;
}

std::string PowerCurve::powerCurveName(int manufacturer, int model)
{
    const Curve* curve = getCurve(manufacturer, model);
    return curve ? curve->name : std::string{};
}

double PowerCurve::calculatePowerCurve(int manufacturer, int model, double x0, double x1)
{
    const Curve* curve = getCurve(manufacturer, model);
    if (!curve) {
        return kNone;
    }
    return PolynomialCalculator(curve->terms, curve->limits).getCalculation({x0, x1});
}

std::vector<int> PowerCurve::powerCurveList()
{
    std::vector<int> keys;
    for (const auto& [k, curve] : curves()) {
        keys.push_back(k);
    }
    return keys;
}

} // namespace VXCommDeviceFramework
