#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace VexloDomain {

/// Why one record could not pass between the training service's transfer records and the store:
/// a number that does not fit the width on the other side, a value that is missing or one that
/// names nothing known. The record is left out whole; nothing of it is written.
/// Thread contract: a value type; any thread.
struct MappingError {
    enum class Reason {
        /// A number does not fit the width or range of the field it goes to.
        outOfRange,
        /// A value the other side requires is absent.
        missingValue,
        /// A value is present but unusable (not a URL, not a finite number, an unknown name).
        invalidValue,
    };

    Reason reason = Reason::invalidValue;
    /// The field at fault, as the record names it ("rateCount", "blocks[2].zoneValue").
    std::string field;
    /// What was wrong with it, for logs ("40000 does not fit 16 bits").
    std::string detail;

    /// "rateCount: 40000 does not fit 16 bits".
    [[nodiscard]] std::string description() const;

    friend bool operator==(const MappingError&, const MappingError&) = default;
};

/// One record of a list that was left out, by its position in the list.
struct RejectedRecord {
    std::size_t index = 0;
    MappingError error;

    friend bool operator==(const RejectedRecord&, const RejectedRecord&) = default;
};

/// What mapping a received list gives: the stored records of the records that passed, in the
/// list's order, and the position and reason of each record that did not.
template <class Entity>
struct MappedRecords {
    std::vector<std::shared_ptr<Entity>> records;
    std::vector<RejectedRecord> rejected;
};

} // namespace VexloDomain
