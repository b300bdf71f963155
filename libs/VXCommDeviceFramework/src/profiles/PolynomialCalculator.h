#pragma once

#include <utility>
#include <vector>

namespace VXCommDeviceFramework {

/// One term: coefficient times the product of input i to the power exponents[i].
struct PolynomialTerm {
    double coefficient = 0.0;
    std::vector<int> exponents; ///< one per input from input 0; may be shorter than the inputs
};

/// Evaluates a polynomial with per-input (low, high) limits (NaN: no bound on that side). When
/// input 0 is limited, the result is scaled by passed / limited, so the curve continues as a
/// straight line through the origin outside its range. A value type; any thread.
class PolynomialCalculator {
public:
    PolynomialCalculator(std::vector<PolynomialTerm> terms, std::vector<std::pair<double, double>> limits);

    /// Throws std::out_of_range when a term has more exponents than there are inputs.
    [[nodiscard]] double getCalculation(const std::vector<double>& inputs) const;

private:
    std::vector<PolynomialTerm> m_terms;
    std::vector<std::pair<double, double>> m_limits;
};

/// x to the integer power n by repeated multiplication (n > 0) or division (n < 0); 1 for 0.
[[nodiscard]] double powInt(double x, int n);

} // namespace VXCommDeviceFramework
