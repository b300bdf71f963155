/*
 * Gives a total of points as plain decimal digits, without grouping: 12500 becomes "12500".
 */
#include "Dashboard/TotalPointsField.h"

namespace VexloDashboard {

TotalPointsField TotalPointsField::of(std::int64_t totalPoints)
{
    return TotalPointsField{std::to_string(totalPoints)};
}

} // namespace VexloDashboard
