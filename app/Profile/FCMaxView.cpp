/*
 * Converts between the maximum heart rate's measurement and the editor's whole number, without
 * converting units or applying the offered limits here.
 */
#include "Profile/FCMaxView.h"

#include "Profile/WholeNumber.h"

namespace VexloProfile {

std::int64_t FCMaxView::whole(const Foundation::Measurement& fcMax)
{
    return wholeNumber(fcMax.value);
}

Foundation::Measurement FCMaxView::measurement(std::int64_t beatsPerMinute)
{
    return {static_cast<double>(beatsPerMinute), Foundation::Units::framesPerSecond()};
}

} // namespace VexloProfile
