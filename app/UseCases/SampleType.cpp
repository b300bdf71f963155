#include "UseCases/SampleType.h"

#include <cmath>

#include "Domain/TimeAdapter.h"

namespace VexloUseCases::SampleType {

Foundation::Measurement timeMeasurement(std::int64_t timeMiliseconds)
{
    return VexloDomain::TimeAdapter::makeMeasurement(static_cast<float>(timeMiliseconds));
}

double timeSeconds(std::int64_t timeMiliseconds)
{
    // timeMeasurement(...).converted(seconds) without making its units for each call (the
    // training figures read every sample): the adapter's whole milliseconds (rounded after the
    // single-precision step) times a millisecond's size over a second's, which is 1.
    static const double secondsPerMillisecond =
        Foundation::Units::milliseconds().coefficient() / Foundation::Units::seconds().coefficient();
    return std::round(static_cast<double>(static_cast<float>(timeMiliseconds))) * secondsPerMillisecond;
}

} // namespace VexloUseCases::SampleType
