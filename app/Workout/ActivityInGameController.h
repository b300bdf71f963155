#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/ObjectID.h"
#include "Workout/ActivityInGame.h"
#include "Workout/ActivityInGameUseCases.h"

namespace VexloContainer {
class ObjectContext;
}

namespace VexloWorkout {

/// Records one ride into the store. The activity lives in the store's background context and
/// everything that touches it runs on that context's queue, in call order: its creation and first
/// save, one sample a second, a save every 10 s (so a killed process loses at most the last
/// 10 s; each of these saves carries the intensity factor so far), the end. Callers stay on the
/// main thread and never wait: results come back to the main queue. The ride ends once: a second
/// `finish` or `discard` is ignored, so a saved ride is never uploaded twice nor deleted. A failed
/// save is logged; at the end it is reported to the caller and the ride is neither uploaded nor
/// shown as saved.
/// Thread contract: main thread only; the completion and `distance` updates arrive on `main`.
class ActivityInGameController final : public ActivityInGame,
                                       public std::enable_shared_from_this<ActivityInGameController> {
public:
    /// Creates the activity (class mode "POWER" or "HR"), saves it and starts the 10 s saves.
    [[nodiscard]] static std::shared_ptr<ActivityInGameController>
    make(Dispatch::Scheduler& main, std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
         bool isPowerTraining, std::shared_ptr<ActivityInGameUseCases> useCases);
    ~ActivityInGameController() override;
    ActivityInGameController(const ActivityInGameController&) = delete;
    ActivityInGameController& operator=(const ActivityInGameController&) = delete;

    /// One recorded second: power, cadence, heart rate as measured; time since the start in ms;
    /// the points and the calories so far. Not saved until the next 10 s save or the end.
    void addSample(std::int32_t power, std::int32_t cadence, double speed, std::int32_t heartRate,
                   std::int64_t timeMiliseconds, double caloriesOfSecond, std::int64_t intensityPoints,
                   std::int64_t cadencePoints, double totalCalories) override;
    /// Ends the ride with saving: end time, intensity factor, final figures, the finish event, a
    /// save, then the upload (which goes on after the workout). `completion` runs on the main
    /// queue, also when this controller has gone. Ignored after the first end.
    void finish(std::int64_t intensityPoints, std::int64_t cadencePoints, std::int64_t elapsedSeconds,
                double lastCalories, double totalCalories, Completion completion) override;
    /// Ends the ride without saving: the activity is deleted. Ignored after the first end.
    void discard() override;
    /// Stops the 10 s saves without ending the ride.
    void stopTimer() override;

    /// Mean heart rate of the samples added so far, truncated; 0 without samples.
    [[nodiscard]] int averageHeartRate() const override;
    /// Metres ridden, as of the last sample the store has taken; absent before the first.
    [[nodiscard]] std::optional<double> distance() const override { return m_distance; }
    [[nodiscard]] bool isPowerTraining() const { return m_isPowerTraining; }
    [[nodiscard]] bool hasEnded() const { return m_ended; }

    /// The 10 s save period.
    static constexpr Dispatch::Duration savePeriod = std::chrono::seconds(10);

private:
    struct Recording;

    ActivityInGameController(Dispatch::Scheduler& main, std::shared_ptr<VexloContainer::ObjectContext> context,
                             bool isPowerTraining, std::shared_ptr<ActivityInGameUseCases> useCases);
    void start();
    /// Runs `work` with the recording on the context's queue.
    void onQueue(std::function<void(Recording&)> work);

    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    bool m_isPowerTraining;
    std::shared_ptr<ActivityInGameUseCases> m_useCases;
    std::shared_ptr<Recording> m_recording;
    std::optional<Dispatch::CancellationToken> m_timer;
    std::optional<double> m_distance;
    float m_heartRateSum = 0;
    std::int64_t m_heartRateCount = 0;
    bool m_ended = false;
};

} // namespace VexloWorkout
