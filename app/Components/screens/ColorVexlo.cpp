#include "ColorVexlo.h"

#include <cassert>
#include <optional>
#include <string_view>

namespace VexloComponents {
namespace {

VexloDezedozUI::Rgba required(std::string_view asset)
{
    const auto color = VexloDezedozUI::ColorCatalogue::darkTheme().color(asset);
    assert(color.has_value());
    return color.value_or(VexloDezedozUI::Rgba{});
}

} // namespace

const VexloDezedozUI::ColorRef& ColorVexlo::strava()
{
    static const auto color = VexloDezedozUI::ColorRef::asset("strava");
    return color;
}

const VexloDezedozUI::Rgba& ColorVexlo::primary()
{
    static const auto color = required("primary");
    return color;
}

const VexloDezedozUI::Rgba& ColorVexlo::secondary()
{
    static const auto color = required("secondary");
    return color;
}

const VexloDezedozUI::Rgba& ColorVexlo::success()
{
    static const auto color = required("success");
    return color;
}

const VexloDezedozUI::Rgba& ColorVexlo::error()
{
    static const auto color = required("error");
    return color;
}

} // namespace VexloComponents
