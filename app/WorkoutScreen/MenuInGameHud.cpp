#include "WorkoutScreen/MenuInGameHud.h"

#include <cctype>
#include <cmath>

#include "Components/UnitAdapters.h"
#include "VexloDezedozUI/Durations.h"
#include "Workout/InGameViewModel.h"

namespace VexloWorkoutScreen::MenuInGameHud {

using VexloComponents::CaloriesAdapter;
using VexloComponents::DistanceAdapter;
using VexloComponents::HeartRateAdapter;
namespace MeasurementTexts = VexloComponents::MeasurementTexts;

namespace {

/// Truncated toward zero; 0 for a value that is not finite or does not fit 64 bits.
std::string truncatedPoints(float points)
{
    const double whole = std::trunc(static_cast<double>(points));
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(whole) || whole >= limit || whole < -limit) {
        return "0";
    }
    return std::to_string(static_cast<std::int64_t>(whole));
}

/// "Km", "Mi": the unit symbol in lower case with its first letter upper-cased.
std::string firstCapitalized(std::string symbol)
{
    for (auto& character : symbol) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    if (!symbol.empty()) {
        symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
    }
    return symbol;
}

} // namespace

std::vector<std::vector<Metric>> metricsGrid(const Figures& figures, const Foundation::Locale& locale)
{
    using MeasurementTexts::formattedRoundedValue;
    std::vector<std::vector<Metric>> rows;
    rows.push_back({{"PLAYER.LABEL.COUNT.DOWN.TIME", "icon-alarm", figures.countDownStr},
                    {"PLAYER.LABEL.CURRENT.TIME", "icon-alarm",
                     VexloDezedozUI::timeStringMinutesAndSeconds(figures.currentTime)}});
    std::vector<Metric> energy{
        {"KCal", "icon-calories",
         formattedRoundedValue(CaloriesAdapter::makeMeasurement(static_cast<float>(figures.calories)), locale)}};
    if (figures.isHeartRateConnected) {
        energy.push_back({"profile_BPM", "icon-heartrate",
                          formattedRoundedValue(HeartRateAdapter::makeMeasurement(figures.heartRate), locale)});
    }
    rows.push_back(std::move(energy));
    if (figures.distance) {
        const auto local = DistanceAdapter::localized({*figures.distance, Foundation::Units::meters()}, locale);
        rows.push_back({{firstCapitalized(local.unit.symbol()), "icon-distance",
                         MeasurementTexts::formattedValue(local, locale), 48},
                        {"activity_section_points_title", "icon-vexlo-points", std::to_string(figures.points)}});
    } else {
        rows.push_back(
            {{"activity_section_points_intensity", "icon-vexlo-points", truncatedPoints(figures.intensityPoints)},
             {"activity_section_points_cadence", "icon-vexlo-points", truncatedPoints(figures.cadencePoints)}});
    }
    return rows;
}

std::optional<int> shiftUp(int gear)
{
    if (gear < VexloWorkout::InGameViewModel::maxGear) {
        return gear + 1;
    }
    return std::nullopt;
}

std::optional<int> shiftDown(int gear)
{
    if (gear > VexloWorkout::InGameViewModel::minGear) {
        return gear - 1;
    }
    return std::nullopt;
}

ErgSelector ergSelector(bool supportsResistance, bool supportsERG, bool isControllable, bool isAUTOActivated)
{
    ErgSelector selector;
    selector.enabled = isControllable || supportsERG;
    selector.fullOpacity = isControllable && supportsERG;
    if (!supportsResistance || !supportsERG) {
        selector.below = ErgSelector::Below::noErgNotice;
    } else {
        selector.below = isAUTOActivated ? ErgSelector::Below::autoFooter : ErgSelector::Below::none;
    }
    return selector;
}

} // namespace VexloWorkoutScreen::MenuInGameHud
