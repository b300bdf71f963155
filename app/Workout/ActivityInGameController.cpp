/*
 * Records a ride by splitting its state between two threads. The main-thread side holds the ended
 * flag, the heart-rate totals and the last published distance; the activity, its samples and the
 * speed integration sit in a `Recording` that is touched only by jobs on the context's queue. A
 * call copies its arguments into such a job and returns at once, and the jobs rely on running in
 * the order they were queued. Figures and the final result travel back as work scheduled on the
 * main scheduler. Creation must be queued first, because the later jobs test whether it produced
 * an activity.
 */
#include "Workout/ActivityInGameController.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/HelperIntensityFactor.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ClassMode.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "Workout/SpeedController.h"

namespace VexloWorkout {

using VexloContainer::Error;

/// The ride as its context's queue holds it; only ever touched on that queue.
struct ActivityInGameController::Recording {
    std::shared_ptr<VexloContainer::ObjectContext> context;
    std::shared_ptr<ActivityInGameUseCases> useCases;
    std::shared_ptr<VexloContainer::Activity> activity;
    /// Fed each sample's speed in order, so the distance needs no fetch of the samples.
    SpeedController speedController;
    /// The samples recorded so far, so the training figures need no fetch of them either.
    std::vector<std::shared_ptr<VexloContainer::Sample>> samples;

    /// The intensity factor of the samples so far, written before each save: a ride found after a
    /// crash carries the figure (and the training stress worked out from it) as of its last save.
    void updateIntensityFactor() const
    {
        // Needs a non-null activity, so callers check it first. The factor is worked out again
        // from all samples each time, relative to the rider's `userUpf`, and replaces the earlier
        // value.
        activity->setIntensityFactor(
            VexloUseCases::HelperIntensityFactor::intensityFactor(samples, activity->userUpf()));
    }

    // Runs on the context's queue. Having nothing to save counts as success, and a failure is
    // logged here, so the periodic callers may drop the result while `finish` still passes it on.
    std::expected<void, Error> save() const
    {
        if (!context->hasChanges()) {
            return {};
        }
        auto saved = context->save();
        if (!saved) {
            LogCentral::Logger::error([message = saved.error().message] { return message; },
                                      "Shared/View/ActivityInGameController", "save(context:)",
                                      LogCentral::GenericLogIdentifier);
        }
        return saved;
    }
};

namespace {

// Narrows by clamping instead of wrapping, so an oversized points total stays at the limit and
// keeps its sign: 3,000,000,000 becomes 2,147,483,647.
std::int32_t toInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Error noActivityError()
{
    return Error::make(Error::Code::objectContextNull, "The ride's activity could not be created");
}

} // namespace

std::shared_ptr<ActivityInGameController>
ActivityInGameController::make(Dispatch::Scheduler& main,
                               std::shared_ptr<VexloContainer::ObjectContext> backgroundContext, bool isPowerTraining,
                               std::shared_ptr<ActivityInGameUseCases> useCases)
{
    // The constructor is private, so `std::make_shared` cannot reach it. `start` is a separate
    // step because `weak_from_this` yields an empty pointer until a `shared_ptr` owns the object,
    // and the timer's callback depends on it.
    std::shared_ptr<ActivityInGameController> controller(
        new ActivityInGameController(main, std::move(backgroundContext), isPowerTraining, std::move(useCases)));
    controller->start();
    return controller;
}

ActivityInGameController::ActivityInGameController(Dispatch::Scheduler& main,
                                                   std::shared_ptr<VexloContainer::ObjectContext> context,
                                                   bool isPowerTraining,
                                                   std::shared_ptr<ActivityInGameUseCases> useCases)
    : m_main(main), m_context(std::move(context)), m_isPowerTraining(isPowerTraining), m_useCases(std::move(useCases)),
      m_recording(std::make_shared<Recording>())
{
    m_recording->context = m_context;
    m_recording->useCases = m_useCases;
}

ActivityInGameController::~ActivityInGameController()
{
    // The recording may outlive this object in jobs already queued; only the repeating save ends
    // here.
    stopTimer();
    LogCentral::Logger::debug([] { return std::string("Deinit ActivityController"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

void ActivityInGameController::onQueue(std::function<void(Recording&)> work)
{
    // The job shares ownership of the recording and holds no reference to the controller. Work
    // queued just before the controller is destroyed, such as the final save, therefore still
    // finds its context, use cases and activity.
    m_context->perform([recording = m_recording, work = std::move(work)] { work(*recording); });
}

void ActivityInGameController::start()
{
    const bool power = m_isPowerTraining;
    onQueue([power](Recording& recording) {
        // A null result stays in the recording for good. The later jobs check for it: samples are
        // skipped, `discard` deletes nothing and `finish` answers with an error.
        recording.activity = recording.useCases->createLocalActivity(recording.context);
        if (!recording.activity) {
            LogCentral::Logger::error([] { return noActivityError().message; }, __FILE__, "init",
                                      LogCentral::GenericLogIdentifier);
            return;
        }
        // Set before the first save, so the stored activity has its class mode from the beginning.
        recording.activity->setClassMode(VexloContainer::description(power ? VexloContainer::ClassMode::powerClass
                                                                           : VexloContainer::ClassMode::hrClass));
        (void)recording.save();
    });
    // Started after the creation job was queued, so a tick's job runs behind it. The callback
    // holds the controller weakly, which lets the controller be destroyed while the timer is still
    // scheduled.
    m_timer =
        m_main.scheduleRepeating(savePeriod, Reactive::whileAlive(weak_from_this(), [](ActivityInGameController& self) {
                                     self.onQueue([](Recording& recording) {
                                         if (recording.activity) {
                                             recording.updateIntensityFactor();
                                         }
                                         (void)recording.save();
                                     });
                                 }));
}

void ActivityInGameController::addSample(std::int32_t power, std::int32_t cadence, double speed, std::int32_t heartRate,
                                         std::int64_t timeMiliseconds, double, std::int64_t intensityPoints,
                                         std::int64_t cadencePoints, double totalCalories)
{
    // A sample arriving after `finish` or `discard` must neither change a closed ride nor shift
    // the mean heart rate.
    if (m_ended) {
        return;
    }
    // Kept on the main thread, apart from the recording, so that `averageHeartRate` can answer
    // immediately without going through the queue.
    m_heartRateSum += static_cast<float>(heartRate);
    ++m_heartRateCount;
    // The weak pointer and the scheduler's address are copied into locals so that the job captures
    // them and not `this`, which may be gone by the time it runs.
    std::weak_ptr<ActivityInGameController> weak = weak_from_this();
    Dispatch::Scheduler* main = &m_main;
    onQueue([=](Recording& recording) {
        if (!recording.activity) {
            return;
        }
        auto sample = VexloContainer::Sample::create(recording.context);
        sample->setPower(power);
        sample->setCadence(cadence);
        sample->setSpeed(speed);
        sample->setHeartRate(heartRate);
        sample->setTimeMiliseconds(timeMiliseconds);
        sample->setActivity(recording.activity);
        recording.samples.push_back(sample);
        // Must see the samples in ride order, which the order of the queued jobs provides. The
        // distance is cumulative, so each sample overwrites the activity's previous figure.
        recording.speedController.add(timeMiliseconds, speed);
        // While the speed controller has no distance yet, 0 is stored and published.
        const double distance = recording.speedController.distance().value_or(0.0);
        recording.activity->setDistance(distance);
        recording.activity->setIntensityPoints(toInt32(intensityPoints));
        recording.activity->setCadencePoints(toInt32(cadencePoints));
        recording.activity->setCalories(totalCalories);
        // The duration so far goes with the 10 s saves, so a ride found after a crash has it: its
        // end for the upload, its length for the history and the detail.
        recording.activity->setEndTime1970(recording.activity->startTime1970() +
                                           std::chrono::milliseconds(timeMiliseconds));
        recording.activity->setActivityDuration(timeMiliseconds);
        // `m_distance` belongs to the main thread, so the new value is handed over there and
        // dropped if the controller has gone.
        main->schedule(
            Reactive::whileAlive(weak, [distance](ActivityInGameController& self) { self.m_distance = distance; }));
    });
}

void ActivityInGameController::finish(std::int64_t intensityPoints, std::int64_t cadencePoints,
                                      std::int64_t elapsedSeconds, double, double totalCalories, Completion completion)
{
    if (m_ended) {
        return;
    }
    // Set before anything is queued, so a second end or a late sample is refused from here on. The
    // completion passed to a refused `finish` is not called.
    m_ended = true;
    stopTimer();
    m_useCases->clearTimedEvents();
    const bool power = m_isPowerTraining;
    Dispatch::Scheduler* main = &m_main;
    // `std::function` requires a copyable callable, while `Completion` can only be moved. Sharing
    // it lets the job and the reply carry it.
    auto shared = std::make_shared<Completion>(std::move(completion));
    onQueue([=](Recording& recording) {
        // Carries the outcome to the main queue without referring to the controller, so the caller
        // gets its answer even after the controller is destroyed. An empty completion is skipped.
        auto reply = [main, shared](Result result) {
            main->schedule([shared, result = std::move(result)] {
                if (*shared) {
                    (*shared)(result);
                }
            });
        };
        if (!recording.activity) {
            reply(std::unexpected(noActivityError()));
            return;
        }
        auto& activity = *recording.activity;
        // These totals replace the ones left by the last sample. End time and duration now follow
        // the workout clock instead of the sample's timestamp: 1800 elapsed seconds give a
        // duration of 1,800,000 ms.
        activity.setIntensityPoints(toInt32(intensityPoints));
        activity.setCadencePoints(toInt32(cadencePoints));
        activity.setCalories(totalCalories);
        activity.setEndTime1970(activity.startTime1970() + std::chrono::seconds(elapsedSeconds));
        // The workout clock's seconds, in milliseconds: what the summary and the history show.
        activity.setActivityDuration(elapsedSeconds * 1000);
        // Samples accepted before the end were queued earlier, so the factor covers the whole
        // ride, including those added since the last periodic save.
        recording.updateIntensityFactor();
        recording.useCases->sendFinishEvent(recording.activity, elapsedSeconds, power);
        auto saved = recording.save();
        // Returning here keeps an unsaved ride from being uploaded, and the caller receives the
        // store's own error.
        if (!saved) {
            reply(std::unexpected(saved.error()));
            return;
        }
        // Reached only after a successful save. The identifier is returned without waiting for the
        // upload's outcome.
        recording.useCases->uploadActivity(recording.activity);
        reply(activity.objectID());
    });
}

void ActivityInGameController::discard()
{
    if (m_ended) {
        return;
    }
    // Closes the ride before the deletion is queued, so no later sample can be added behind it.
    m_ended = true;
    stopTimer();
    m_useCases->clearTimedEvents();
    onQueue([](Recording& recording) {
        if (recording.activity) {
            recording.useCases->deleteLocalActivity(recording.activity);
        }
    });
}

void ActivityInGameController::stopTimer()
{
    // Clearing the token makes repeated calls harmless: `finish` stops the timer and the
    // destructor does so again.
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
}

int ActivityInGameController::averageHeartRate() const
{
    // Avoids dividing by zero before the first sample. Otherwise the fraction is cut off: 120 and
    // 121 average 120.5 and give 120.
    if (m_heartRateCount == 0) {
        return 0;
    }
    return static_cast<int>(m_heartRateSum / static_cast<float>(m_heartRateCount));
}

} // namespace VexloWorkout
