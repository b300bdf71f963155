#include "UseCases/SampleType.h"

#include "Domain/TimeAdapter.h"

namespace VexloUseCases::SampleType {

Foundation::Measurement timeMeasurement(std::int64_t timeMiliseconds)
{
    return VexloDomain::TimeAdapter::makeMeasurement(static_cast<float>(timeMiliseconds));
}

double timeSeconds(std::int64_t timeMiliseconds)
{
    return timeMeasurement(timeMiliseconds).converted(Foundation::Units::seconds()).value;
}

} // namespace VexloUseCases::SampleType
