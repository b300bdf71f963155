#pragma once

#include <cstdint>

#include "Foundation/Measurement.h"

namespace VexloDomain {

/// A target range of a training block. A plain value.
struct MinMax_ {
    std::int64_t min = 0;
    std::int64_t max = 0;

    friend bool operator==(const MinMax_&, const MinMax_&) = default;
};

/// A training block as the program's own plain value: its ranges, where it lies in the class
/// and its power zone. A plain value.
struct Block_ {
    MinMax_ cadence;
    MinMax_ power;
    MinMax_ pusle;
    Foundation::Measurement startSeconds{0, Foundation::Units::seconds()};
    Foundation::Measurement endSeconds{0, Foundation::Units::seconds()};
    std::int8_t zone = 0;

    friend bool operator==(const Block_&, const Block_&) = default;
};

} // namespace VexloDomain
