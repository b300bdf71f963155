#pragma once

#include <optional>

#include "Reactive/Published.h"

namespace VexloWorkout {

/// One live metric's compliance record: each `update` scores one workout second against the
/// block's range (full `scale` inside it) or, in linear mode, against its midpoint (5 × ratio − 4
/// times `scale` within 10 %), and adds what it earns to `points`, which never decreases.
/// A value that is not a number earns nothing; a reversed range (lower end above the upper)
/// earns nothing in range mode.
/// Thread contract: main thread only; `points` subscribers run where `update` is called.
class Compliance {
public:
    Compliance() = default;
    Compliance(const Compliance&) = delete;
    Compliance& operator=(const Compliance&) = delete;

    /// Stores the ends, scale and mode, then the value, which scores exactly one second.
    void update(int scale, bool isLinearCompliance, float min, float max, float value);

    /// Midpoint of the ends; 0 while either end is absent.
    [[nodiscard]] float target() const;
    /// In compliance: target at most 0, or range mode, or linear within 10 % (ratio × 100).
    [[nodiscard]] bool inCompliance() const;
    /// Smaller of value and target over the larger; 1 when the target is at most 0.
    [[nodiscard]] float ratio() const;
    [[nodiscard]] float linearPoints(float ratio) const;
    [[nodiscard]] float rangePoints(float value) const;

    [[nodiscard]] std::optional<float> min() const { return m_min; }
    [[nodiscard]] std::optional<float> max() const { return m_max; }
    [[nodiscard]] float currentValue() const { return m_currentValue; }
    [[nodiscard]] int scale() const { return m_scale; }
    [[nodiscard]] bool isLinearCompliance() const { return m_isLinearCompliance; }

    /// Points earned so far; announced to subscribers before they are stored.
    Reactive::Published<float> points{0.0f};

    /// Equal when the ends and the mode are equal.
    friend bool operator==(const Compliance& a, const Compliance& b)
    {
        return a.m_min == b.m_min && a.m_max == b.m_max && a.m_isLinearCompliance == b.m_isLinearCompliance;
    }

private:
    void tick();

    std::optional<float> m_min;
    std::optional<float> m_max;
    float m_currentValue = 0;
    int m_scale = 1;
    bool m_isLinearCompliance = true;
};

} // namespace VexloWorkout
