/*
 * Widens the float to double, then rounds: 2.5 gives 3, -2.5 gives -3.
 */
#include "Domain/TimeAdapter.h"

#include <cmath>

namespace VexloDomain {

Foundation::Measurement TimeAdapter::makeMeasurement(float milliseconds)
{
    return Foundation::Measurement{std::round(static_cast<double>(milliseconds)), Foundation::Units::milliseconds()};
}

} // namespace VexloDomain
