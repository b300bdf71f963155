#pragma once

#include <cstdint>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// A point or span on the media timeline as a rational number: value / timescale seconds.
/// Times made from seconds keep the caller's timescale (6000 for seeks), so they compare and
/// convert without drift. A plain value; any thread.
struct VEXLOPLAYER_EXPORT MediaTime {
    enum class Kind { invalid, numeric, indefinite };

    std::int64_t value = 0;
    std::int32_t timescale = 0;
    Kind kind = Kind::invalid;

    /// `seconds` rounded to the nearest 1/`preferredTimescale`; not-a-number or infinite seconds,
    /// or a timescale <= 0, give an invalid time.
    [[nodiscard]] static MediaTime makeWithSeconds(double seconds, std::int32_t preferredTimescale);
    /// `milliseconds` on a timescale of 1000.
    [[nodiscard]] static MediaTime fromMilliseconds(std::int64_t milliseconds);
    /// Zero seconds.
    [[nodiscard]] static MediaTime zero() { return {0, 1, Kind::numeric}; }
    /// A length not known yet (e.g. a duration before the media has loaded).
    [[nodiscard]] static MediaTime indefinite() { return {0, 0, Kind::indefinite}; }

    /// The time in seconds; not-a-number when invalid or indefinite.
    [[nodiscard]] double seconds() const;
    /// The time in whole milliseconds, rounded; 0 when not numeric.
    [[nodiscard]] std::int64_t milliseconds() const;
    [[nodiscard]] bool isNumeric() const noexcept { return kind == Kind::numeric && timescale > 0; }

    friend bool operator==(const MediaTime&, const MediaTime&) = default;
};

/// One loaded span of the timeline.
struct VEXLOPLAYER_EXPORT MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    friend bool operator==(const MediaTimeRange&, const MediaTimeRange&) = default;
};

} // namespace VexloPlayer
