#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Locale.h"

/// The in-game menu's figures and controls as data: the metrics grid (three rows of two cells),
/// the gear buttons' shifts and the ERG selector's looks, so the menu's views only lay out and
/// bind. Thread contract: pure functions; any thread.
namespace VexloWorkoutScreen::MenuInGameHud {

/// What the grid shows, read off the ride.
struct Figures {
    /// The remaining time as the ride writes it ("--:--" until the clock runs).
    std::string countDownStr;
    /// Whole seconds elapsed.
    std::int64_t currentTime = 0;
    double calories = 0;
    bool isHeartRateConnected = false;
    float heartRate = 0;
    /// Metres ridden; none until the recording has a distance.
    std::optional<double> distance;
    /// Already rounded by the ride.
    std::int64_t points = 0;
    float intensityPoints = 0;
    float cadencePoints = 0;
};

/// One metric cell: a value with its caption (a string-table key, or the distance's unit symbol
/// shown as it is) and its icon, beside a line; 56 points high, the distance 48.
struct Metric {
    std::string field;
    std::string iconName;
    std::string value;
    double heightComponent = 56;
    friend bool operator==(const Metric&, const Metric&) = default;
};

/// The grid's three rows, top to bottom: remaining and elapsed time; calories and heart rate
/// (heart rate only with a strap); then distance and total points while the ride has a distance
/// (zero included), else intensity and cadence points. Elapsed time keeps its hours in the
/// minutes; calories and heart rate are whole numbers with grouping, halves up; the distance is
/// in kilometres or miles as the locale measures, its caption "Km" or "Mi"; intensity and
/// cadence points are truncated (a value that is not finite or does not fit reads 0).
[[nodiscard]] std::vector<std::vector<Metric>>
metricsGrid(const Figures& figures, const Foundation::Locale& locale = Foundation::Locale::current());

/// One gear up, or none at the ride's top gear (nothing is written then). A gear below the
/// ride's range moves up.
[[nodiscard]] std::optional<int> shiftUp(int gear);
/// One gear down, or none at the ride's bottom gear.
[[nodiscard]] std::optional<int> shiftDown(int gear);

/// The ERG selector's state from the connected device's answers.
struct ErgSelector {
    /// The AUTO and MANUAL buttons can be pressed.
    bool enabled = false;
    /// The row is drawn at full opacity (else 0.25).
    bool fullOpacity = false;
    /// What stands below the row: the AUTO footer (only in AUTO), nothing, or the notice that the
    /// device offers no ERG control.
    enum class Below { none, autoFooter, noErgNotice };
    Below below = Below::none;
    friend bool operator==(const ErgSelector&, const ErgSelector&) = default;
};
[[nodiscard]] ErgSelector ergSelector(bool supportsResistance, bool supportsERG, bool isControllable,
                                      bool isAUTOActivated);

} // namespace VexloWorkoutScreen::MenuInGameHud
