#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch/Scheduler.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Workout/Compliance.h"
#include "Workout/InfoBlockType.h"

namespace VexloWorkout {

/// One live metric of the ride (power, cadence or heart rate): the current block's goal and
/// accepted range, the latest measured value, the workout second it was last scored for, its
/// compliance record, and whether the value lies in range. Once started, every assignment of
/// `currentValue` re-evaluates `isValid` at once, and every assignment of `currentTime` scores
/// one second on a later turn of the main queue (and raises `presentAnimation` when the rounded
/// points reach a multiple of 25 above 25). Fields are equal when their icon names are.
/// Own it through a `std::shared_ptr` (its subscriptions hold it weakly).
/// Thread contract: main thread only; subscribers of its properties run on the main thread.
class DataField : public std::enable_shared_from_this<DataField> {
public:
    /// What a tile colours the value with: success inside the range, error outside.
    enum class ValueColor { success, error };

    virtual ~DataField();
    DataField(const DataField&) = delete;
    DataField& operator=(const DataField&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<float> goal;
    Reactive::Published<float> min;
    Reactive::Published<float> max;
    Reactive::Published<float> currentValue;
    Reactive::Published<std::int64_t> currentTime{objectWillChange, 0};
    Reactive::Published<bool> isValid{objectWillChange, false};
    Reactive::Published<bool> presentAnimation{objectWillChange, false};

    /// Subscribes the field to its own value and workout second.
    void start();
    /// Ends every subscription; the published values keep their last state.
    void stop();

    /// Hands the current range and value to the compliance record, scoring one second.
    virtual void updateCompliance();
    /// Stores the sensor's connection state.
    virtual void setConnected(bool connected);
    /// Takes the goal and range of a new training block; nothing in the base class.
    virtual void newBlock(const InfoBlockValue& block);

    [[nodiscard]] Compliance& compliance() { return *m_compliance; }
    [[nodiscard]] const Compliance& compliance() const { return *m_compliance; }
    [[nodiscard]] bool isLinearCompliance() const { return m_isLinearCompliance; }
    [[nodiscard]] const std::optional<std::string>& field() const { return m_field; }
    [[nodiscard]] const std::string& iconName() const { return m_iconName; }
    [[nodiscard]] bool isConnected() const { return m_isConnected; }
    [[nodiscard]] bool isStarted() const { return !m_subscribers.empty(); }

    /// The numbers as texts: two to three integer digits, no fraction ("05", "120").
    [[nodiscard]] std::string formattedValue() const;
    [[nodiscard]] std::string formattedMin() const;
    [[nodiscard]] std::string formattedMax() const;
    [[nodiscard]] std::string formattedGoal() const;
    [[nodiscard]] ValueColor valueColor() const;
    /// Where the value stands on a gauge `length` long: 0...length, 0 without a usable range.
    [[nodiscard]] float gaugePosition(double length) const;

    friend bool operator==(const DataField& a, const DataField& b) { return a.m_iconName == b.m_iconName; }

protected:
    /// `main` delivers the workout seconds; it must outlive the field.
    DataField(Dispatch::Scheduler& main, float min, float max, float goal, float currentValue, std::string iconName);

    void setLinearCompliance(bool linear) { m_isLinearCompliance = linear; }
    /// Scores one second of the current range and value with `scale` points for full compliance.
    void scoreWith(std::int64_t scale);
    void setField(std::optional<std::string> field) { m_field = std::move(field); }

private:
    Dispatch::Scheduler& m_main;
    std::unique_ptr<Compliance> m_compliance = std::make_unique<Compliance>();
    bool m_isLinearCompliance = true;
    std::optional<std::string> m_field;
    std::string m_iconName;
    bool m_isConnected = true;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloWorkout

template <>
struct std::hash<VexloWorkout::DataField> {
    std::size_t operator()(const VexloWorkout::DataField& field) const noexcept
    {
        return std::hash<std::string>{}(field.iconName());
    }
};
