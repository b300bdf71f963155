#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Locale.h"

/// The nine tiles of a finished activity's summary as data: value text, icon, caption key and
/// the look of the label that draws them. The caller passes figures it has computed; a tile only
/// writes its number and picks its texts. Thread contract: pure functions; any thread.
namespace VexloHistory::SummaryTiles {

/// `app` on the program's own screens; `shareCard` for the share card's captions and spacing.
enum class Style { app, shareCard };

/// What the label builders draw.
struct MetricLabel {
    std::string value;
    /// Empty for the two field tiles (intensity factor, training stress), which have no icon.
    std::string iconName;
    /// A string-table key (for distance and speed: the unit symbol the caller passed).
    std::string captionKey;
    /// 0.6 in the app look, 1 in the share-card look.
    double captionOpacity = 0.6;
    double height = 56;
    /// Between the label's line and its content.
    double spacing = 16;
    /// The distance tile takes the full offered width, content at the leading edge.
    bool fillsWidth = false;

    friend bool operator==(const MetricLabel&, const MetricLabel&) = default;
};

/// Two fraction digits, every integer digit kept (123.4 reads 123.40).
MetricLabel tss(float tss, const Foundation::Locale& locale = Foundation::Locale::current());
MetricLabel intensityFactor(float intensityFactor, const Foundation::Locale& locale = Foundation::Locale::current());
/// Cut to a whole number toward zero, plain digits (523.9 reads 523, 1250 reads 1250).
MetricLabel calories(double calories, Style style = Style::app);
MetricLabel distance(std::string distanceValue, std::string distanceSymbol);
MetricLabel speedAvg(std::string speedAvg, std::string symbol);
MetricLabel powerAvg(std::string powerAvg, Style style = Style::app);
MetricLabel cadenceAvg(std::string cadenceAvg, Style style = Style::app);
MetricLabel heartRateAvg(std::string hearRateAvg, Style style = Style::app);
/// Plain digits with a minus sign when negative.
MetricLabel cadencePoints(std::int32_t cadencePoints);

} // namespace VexloHistory::SummaryTiles
