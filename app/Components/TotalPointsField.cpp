#include "Components/TotalPointsField.h"

namespace VexloComponents {

TotalPointsField TotalPointsField::of(std::int64_t totalPoints)
{
    return TotalPointsField{std::to_string(totalPoints)};
}

} // namespace VexloComponents
