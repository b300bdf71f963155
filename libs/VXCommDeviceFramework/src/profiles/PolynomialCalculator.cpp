#include "profiles/PolynomialCalculator.h"

#include <cmath>
#include <stdexcept>

namespace VXCommDeviceFramework {

double powInt(double x, int n)
{
    double result = 1.0;
    for (int i = 0; i < n; ++i) {
        result *= x;
    }
    for (int i = 0; i > n; --i) {
        result /= x;
    }
    return result;
}

PolynomialCalculator::PolynomialCalculator(std::vector<PolynomialTerm> terms,
                                           std::vector<std::pair<double, double>> limits)
    : m_terms(std::move(terms)), m_limits(std::move(limits))
{}

double PolynomialCalculator::getCalculation(const std::vector<double>& inputs) const
{
    std::vector<double> x = inputs;
    bool firstLimited = false;
    for (std::size_t i = 0; i < x.size() && i < m_limits.size(); ++i) {
        const auto [low, high] = m_limits[i];
        const double before = x[i];
        if (!std::isnan(low) && x[i] < low) {
            x[i] = low;
        }
        if (!std::isnan(high) && x[i] > high) {
            x[i] = high;
        }
        if (i == 0 && x[i] != before) {
            firstLimited = true;
        }
    }
    double sum = 0.0;
    for (const auto& term : m_terms) {
        double value = term.coefficient;
        for (std::size_t i = 0; i < term.exponents.size(); ++i) {
            value *= powInt(x.at(i), term.exponents[i]);
        }
        sum += value;
    }
    if (firstLimited) {
        sum *= inputs[0] / x[0];
    }
    return sum;
}

} // namespace VXCommDeviceFramework
