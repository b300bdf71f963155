#pragma once

#include <cstdint>
#include <optional>

namespace VexloComponents {

/// The numeric field's edit in its popup: the picker's selection starts from the caller's number
/// when the popup appears, moves alone while the rider picks, and is written back once, when the
/// popup goes away. The selection is the number itself (the picker names its rows by the number
/// they show), so a number written back is the one picked, unchanged; a number outside the
/// picker's range survives when the rider picks nothing. Thread contract: main thread only.
class BasicFieldWithInfoPopup {
public:
    BasicFieldWithInfoPopup(std::int64_t min, std::int64_t max) : m_min(min), m_max(max) {}

    [[nodiscard]] std::int64_t min() const { return m_min; }
    [[nodiscard]] std::int64_t max() const { return m_max; }
    /// The selection while the popup is up; none before it appeared.
    [[nodiscard]] std::optional<std::int64_t> value() const { return m_value; }

    /// The popup appeared: the selection is the caller's number.
    void appear(std::int64_t data) { m_value = data; }
    /// The rider picked a row (the pickers offer `min` to `max`, `max` included).
    void pick(std::int64_t row);
    /// The popup went: the number to store for the caller (`data` when nothing was shown).
    [[nodiscard]] std::int64_t disappear(std::int64_t data);

private:
    std::int64_t m_min;
    std::int64_t m_max;
    std::optional<std::int64_t> m_value;
};

} // namespace VexloComponents
