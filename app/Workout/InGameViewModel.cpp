/*
 * Runs one ride by joining its clock, video, devices, block timeline, trainer and scoring. `make`
 * builds the model and then subscribes it; `onAppear` starts the clock and the recording, and from
 * then on the clock's values select the block, set the trainer's target and add samples. The
 * video's end and the rider's answer both go through `finish` to `endSession`, whose body runs
 * once, guarded by `m_ending`. A discarded ride reaches `stopAll` directly, a saved one from the
 * save's callback. Closures that use the model hold it weakly, so work still queued does not
 * prolong its life.
 */
#include "Workout/InGameViewModel.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloDezedozUI/Durations.h"
#include "VexloPlayer/Player.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "Workout/InfoBlockFigures.h"
#include "Workout/PowerConversions.h"

namespace VexloWorkout {
namespace {

/// `value` truncated toward zero; 0 when it is not finite or does not fit.
float wholeOrZero(std::optional<float> value)
{
    // A missing reading, NaN and the infinities all become 0, so a lost sensor value never reaches
    // a field as NaN. A reading of 87.9 becomes 87.
    if (!value || !std::isfinite(*value)) {
        return 0.0f;
    }
    return std::trunc(*value);
}

} // namespace

// Built in two steps: the subscriptions need `weak_from_this`, which is empty until a `shared_ptr`
// owns the object, so they cannot be made in the constructor.
std::shared_ptr<InGameViewModel> InGameViewModel::make(Dispatch::Scheduler& main, InGameSessionParts parts)
{
    // Checked before construction because the initializer list already dereferences the player and
    // block controllers. The three functions are not checked here: they may be empty and are
    // tested where they are called.
    if (!parts.playerController || !parts.complianceController || !parts.devices || !parts.infoblocksController ||
        !parts.activityController || !parts.inGameDeviceController || !parts.caloriesController ||
        !parts.sleepController) {
        throw std::invalid_argument("A ride needs all of its controllers");
    }
    std::shared_ptr<InGameViewModel> model(new InGameViewModel(main, std::move(parts)));
    model->setupSubscribers();
    return model;
}

// The initializers depend on the declaration order in the header: `m_player` is read through
// `m_playerController`, `m_clock` takes `m_player`, and `m_currentBlock` reads `m_blocks`. Taking
// `front()` needs at least one block, which `InfoBlockController::make` enforces.
InGameViewModel::InGameViewModel(Dispatch::Scheduler& main, InGameSessionParts parts)
    : m_main(main), m_playerController(std::move(parts.playerController)),
      m_player(m_playerController->player()->player()), m_classDurationSeconds(parts.classDurationSeconds),
      m_compliance(std::move(parts.complianceController)), m_devices(std::move(parts.devices)),
      m_blocks(std::move(parts.infoblocksController)), m_activity(std::move(parts.activityController)),
      m_deviceController(std::move(parts.inGameDeviceController)), m_calories(std::move(parts.caloriesController)),
      m_sleep(std::move(parts.sleepController)), m_addWorkoutSeconds(std::move(parts.addWorkoutSeconds)),
      m_inGameViewProperties(std::move(parts.inGameViewProperties)), m_showInGame(std::move(parts.showInGame)),
      m_clock(InGameControlTimer::make(main, m_player, m_classDurationSeconds)),
      m_currentBlock(m_blocks->blocks().front())
{}

InGameViewModel::~InGameViewModel()
{
    // Some sinks own the scoring, the blocks and the trainer control through shared pointers and
    // do not look at the model, so its death alone would not silence them.
    m_subscribers.removeAll();
    m_clock->stop();
    LogCentral::Logger::debug([] { return std::string("Deinit InGameViewModel"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

std::int64_t InGameViewModel::points() const
{
    const float rounded = std::round(m_compliance->points.get());
    // Converting NaN or an infinity to an integer is undefined, so such a total reads as 0.
    // Rounding keeps both non-finite, which lets one check after it cover them.
    return std::isfinite(rounded) ? static_cast<std::int64_t>(rounded) : 0;
}

// The field holds a percentage of FTP, so this converts back: with an FTP of 200, a field value of
// 75 shows as 150 W. It follows the displayed field, while samples and calories use
// `measuredWatts`.
float InGameViewModel::power() const
{
    return std::round(PowerConversions::valueOfPercent(userFTP(), m_compliance->powerDataField()->currentValue.get()));
}

std::int64_t InGameViewModel::blockElapsedTime() const
{
    // The start is cut to whole seconds just as `selectBlock` cuts it: a block starting at 60.7
    // counts from 60, so second 75 gives 15. The result is negative while the time is still before
    // the block's start.
    return currentTime() - static_cast<std::int64_t>(std::trunc(m_currentBlock.startSeconds()));
}

float InGameViewModel::userFTP() const
{
    return m_compliance->powerDataField()->userFTP();
}

std::optional<float> InGameViewModel::measuredWatts() const
{
    // The connection is asked for each time because `m_lastWatts` may still hold a reading from
    // before the meter dropped out. A connected meter that has not reported yet also gives
    // nullopt.
    return m_devices->devices().powerConnected ? m_lastWatts : std::nullopt;
}

void InGameViewModel::setupSubscribers()
{
    const std::weak_ptr<InGameViewModel> weak = weak_from_this();
    // AUTO on when the trainer takes ERG; the first block to the scoring.
    m_deviceController->enableAutoIfERG();
    // Sent by hand because the immediate block sink below forwards a block only when its start
    // differs from `m_currentBlock`, which already holds this one.
    m_compliance->newBlock(m_currentBlock);
    // Play and pause on each new distinct wish (the initial false pauses once).
    m_subscribers.insert(isPlaying.publisher().receiveOn(m_main).removeDuplicates().sink(Reactive::whileAlive(
        weak, [](InGameViewModel& self, const bool& playing) { playing ? self.play() : self.pause(); })));
    // The trainer follows the blocks and gears; the devices feed the fields.
    subscribeTrainerControl();
    subscribeDeviceValues();
    // Mirror the trainer control's gear and AUTO.
    m_subscribers.insert(
        m_deviceController->currentGear.publisher()
            .map([](const float& gear) { return static_cast<int>(wholeOrZero(gear)); })
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(weak, [](InGameViewModel& self, const int& gear) { self.currentGear = gear; })));
    m_subscribers.insert(m_deviceController->isAUTOActivated.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](InGameViewModel& self, const bool& on) { self.isAUTOActivated = on; })));
    // The workout time selects the block.
    m_subscribers.insert(m_clock->currentTime.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(std::weak_ptr(m_blocks), &InfoBlockController::setCurrentTime)));
    // The end of the video saves the ride, whatever the elapsed time.
    m_subscribers.insert(m_playerController->isCompleted.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](InGameViewModel& self, const bool& completed) {
            // A published false carries no event and is ignored; only a completed video asks for
            // the end, and always with saving.
            if (completed) {
                self.finish(true);
            }
        })));
    // The remaining time, in total minutes and seconds.
    m_subscribers.insert(
        m_clock->countDown.publisher()
            .map([](const std::int64_t& left) { return VexloDezedozUI::timeStringMinutesAndSeconds(left); })
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                weak, [](InGameViewModel& self, const std::string& text) { self.countDownStr = text; })));
    // The block being ridden, at once; a new block reaches the scoring at once too.
    m_subscribers.insert(m_blocks->currentBlock.publisher().sink(
        Reactive::whileAlive(weak, [](InGameViewModel& self, const InfoBlockValue& block) {
            // Compared before `m_currentBlock` is overwritten. The timeline republishes the same
            // block every second, so the start time is what tells a new block from a repeat.
            const bool changed = block.startSeconds() != self.m_currentBlock.startSeconds();
            self.m_currentBlock = block;
            if (changed) {
                self.m_compliance->newBlock(block);
            }
        })));
    // Scoring starts, follows the blocks and the workout seconds.
    m_compliance->start();
    // This path compares nothing: every publication goes to the scoring on a later turn, repeats
    // of the same block included.
    m_subscribers.insert(m_blocks->currentBlock.publisher().receiveOn(m_main).sink(
        [compliance = m_compliance](const InfoBlockValue& block) { compliance->newBlock(block); }));
    // The scoring receives the publisher and subscribes by itself. Nothing of that is kept in
    // `m_subscribers`, so clearing the set does not cover it and `stopAll` calls
    // `m_compliance->stop()` too.
    m_compliance->subscribeTime(m_clock->currentTime.publisher());
    // The points flourish follows the scoring's total (50, 100, 150, ...).
    m_subscribers.insert(m_compliance->presentationPointsAnimation.publisher().sink(Reactive::whileAlive(
        weak, [](InGameViewModel& self, const bool& show) { self.presentationPointsAnimation = show; })));
}

void InGameViewModel::subscribeTrainerControl()
{
    // Each second the current block's target watts go to the trainer (sent only in AUTO).
    m_subscribers.insert(m_clock->currentTime.publisher().receiveOn(m_main).sink(
        [compliance = m_compliance, blocks = m_blocks, device = m_deviceController](const std::int64_t&) {
            // FTP is read on each tick, so a changed value counts from the next second. The block
            // may lag: its selection is queued after this sink's work, so a block first selected
            // at second 61 sets the target at second 62.
            const float ftp = compliance->powerDataField()->userFTP();
            device->setTargetPower(InfoBlockFigures::targetWatts(blocks->currentBlock.get(), ftp));
        }));
    const std::weak_ptr<InGameViewModel> weak = weak_from_this();
    // `dropFirst` skips the value already present on subscribing, so the wiring itself sends no
    // gear. Later values all pass, both those set on the model and those mirrored from the trainer
    // control.
    m_subscribers.insert(currentGear.publisher().dropFirst().sink(Reactive::whileAlive(weak, [](InGameViewModel& self,
                                                                                                const int& gear) {
        LogCentral::Logger::debug([&] { return std::to_string(self.currentGear.get()) + " - " + std::to_string(gear); },
                                  __FILE__, "currentGear", LogCentral::GenericLogIdentifier);
        self.m_deviceController->changeGear(gear, self.userFTP());
    })));
}

void InGameViewModel::subscribeDeviceValues()
{
    const std::weak_ptr<InGameViewModel> weak = weak_from_this();
    const auto powerField = m_compliance->powerDataField();
    const auto cadenceField = m_compliance->cadenceDataField();
    const auto heartRateField = m_compliance->heartRateDataField();
    const float ftp = userFTP();
    // The measured watts, kept for the samples and the calories (the field holds %FTP).
    m_subscribers.insert(m_devices->powerPublisher().sink(Reactive::whileAlive(
        weak, [](InGameViewModel& self, const std::optional<float>& watts) { self.m_lastWatts = watts; })));
    m_subscribers.insert(m_devices->powerPublisher()
                             .map([ftp](const std::optional<float>& watts) {
                                 // Cut to whole watts before the percentage is taken, so 187.6 W
                                 // counts as 187 W. No reading counts as 0 W.
                                 const auto whole = static_cast<std::int64_t>(wholeOrZero(watts));
                                 return static_cast<float>(PowerConversions::percentOf(whole, ftp));
                             })
                             .receiveOn(m_main)
                             .sink([powerField](const float& percent) { powerField->currentValue = percent; }));
    m_subscribers.insert(m_devices->cadencePublisher().sink(
        [cadenceField](const std::optional<float>& rpm) { cadenceField->currentValue = wholeOrZero(rpm); }));
    m_subscribers.insert(
        m_devices->devicesPublisher().sink([powerField, cadenceField, heartRateField](const RideDeviceSet& set) {
            // A disconnected strap shows 0 even if the set still carries a heart rate. Power and
            // cadence get only their connection flags here; their values come from the sinks
            // above.
            heartRateField->currentValue = set.heartRateConnected ? wholeOrZero(set.heartRate) : 0.0f;
            powerField->setConnected(set.powerConnected);
            cadenceField->setConnected(set.cadenceConnected);
            heartRateField->setConnected(set.heartRateConnected);
        }));
    // Speed only while the ride plays: a paused ride keeps its last speed.
    m_subscribers.insert(m_devices->speedPublisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](InGameViewModel& self, const double& metresPerSecond) {
            if (self.isPlaying.get()) {
                self.speed = metresPerSecond;
            }
        })));
}

void InGameViewModel::onAppear()
{
    // Without this guard a second showing would subscribe `recordSecond` again, and every workout
    // second would be recorded and its calories added twice.
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    trackInGameView();
    startClock();
    // `enableDisplaySleep` is the counterpart; neither `endSession` nor `stopAll` calls it, so the
    // display stays awake until the owner asks.
    m_sleep->disable(SleepController::rideReason);
}

void InGameViewModel::trackInGameView()
{
    // Both functions are needed, one to supply the properties and one to send them. The sink below
    // relies on this check when it calls `m_showInGame`.
    if (!m_inGameViewProperties || !m_showInGame) {
        return;
    }
    m_subscribers.insert(m_inGameViewProperties().receiveOn(m_main).sink(Reactive::whileAlive(
        weak_from_this(), [](InGameViewModel& self, const VexloAnalytics::AnalyticsProperties& properties) {
            self.m_showInGame(properties);
        })));
}

void InGameViewModel::startClock()
{
    m_clock->setPaused(false);
    // Subscribed here and not in `setupSubscribers`, so that nothing is recorded before the screen
    // is shown. There is no `receiveOn`: the sample is taken as the clock publishes, ahead of the
    // queued block selection for that second.
    m_subscribers.insert(m_clock->currentTime.publisher().sink(Reactive::whileAlive(
        weak_from_this(), [](InGameViewModel& self, const std::int64_t& second) { self.recordSecond(second); })));
}

void InGameViewModel::play()
{
    // Volume returns to full on every start, whatever level the player had before.
    m_player->setVolume(1.0f);
    m_playerController->player()->play();
    m_clock->setPaused(false);
}

void InGameViewModel::pause()
{
    m_playerController->player()->pause();
    // Samples are driven by clock values alone, so pausing the clock is also what pauses the
    // recording.
    m_clock->setPaused(true);
}

void InGameViewModel::recordSecond(std::int64_t second)
{
    // Must come first: the sample carries the last calories and the sum, which would otherwise lag
    // one second behind.
    updateCalories();
    const auto sample = m_recorder.record(second, measuredWatts(), m_compliance->cadenceDataField()->currentValue.get(),
                                          m_compliance->heartRateDataField()->currentValue.get(), speed.get(),
                                          m_compliance->intensityPoints.get(), m_compliance->cadencePoints.get(),
                                          m_calories->lastCalories(), m_calories->sum());
    // The order differs from `record` above: here speed comes before heart rate, and the last
    // calories come before the points.
    m_activity->addSample(sample.power, sample.cadence, sample.speed, sample.heartRate, sample.timeMiliseconds,
                          sample.lastCalories, sample.intensityPoints, sample.cadencePoints, sample.totalCalories);
}

void InGameViewModel::updateCalories()
{
    const float watts =
        SecondRecorder::caloriesWatts(measuredWatts(), m_compliance->powerDataField()->goal.get(), userFTP());
    // The average covers the samples added so far; this second's own sample follows only after the
    // calories are updated.
    m_calories->add(watts, static_cast<float>(m_activity->averageHeartRate()));
}

void InGameViewModel::handleFinishState(FinishInGameState state)
{
    m_main.schedule(Reactive::whileAlive(weak_from_this(), [state](InGameViewModel& self) {
        // Setting `isPlaying` is enough to resume or pause, because its subscription calls `play`
        // or `pause`.
        self.isPlaying = state == FinishInGameState::continueInGame;
        self.showAlertClose = false;
        if (state != FinishInGameState::continueInGame) {
            // Any answer other than continuing ends the ride, and only `closeAndSave` keeps it.
            self.finish(state == FinishInGameState::closeAndSave);
        }
    }));
}

void InGameViewModel::enableDisplaySleep()
{
    m_sleep->enable();
}

void InGameViewModel::finish(bool save)
{
    // Deferred so that a caller inside a sink, such as the video completion one, has returned
    // before `stopAll` clears the set holding its subscription.
    m_main.schedule(Reactive::whileAlive(weak_from_this(), [save](InGameViewModel& self) { self.endSession(save); }));
}

void InGameViewModel::endSession(bool save)
{
    // The first end wins: the video's end while the rider answers must not end the ride twice.
    if (m_ending) {
        return;
    }
    // Never reset, so a model serves one ride and a second one needs a new model.
    m_ending = true;
    m_clock->setPaused(true);
    finishedEndProcess = false;
    m_playerController->player()->pause();
    if (save) {
        saveActivity();
    } else {
        m_activity->discard();
        // Set to true only for a discarded ride. A saved one reports through `activityResume` or
        // `saveFailure` instead.
        finishedEndProcess = true;
        stopAll();
    }
}

void InGameViewModel::saveActivity()
{
    // Read once, after the clock was paused, so the week's total and the activity receive the same
    // number of seconds. The week's seconds are added before the outcome of the save is known.
    const std::int64_t elapsed = m_clock->currentTime.get();
    if (m_addWorkoutSeconds) {
        m_addWorkoutSeconds(elapsed);
    }
    // Stored points are cut, not rounded as in `points()`: 49.9 is stored as 49. Non-finite points
    // are stored as 0.
    const auto truncated = [](float points) {
        return std::isfinite(points) ? static_cast<std::int64_t>(points) : std::int64_t{0};
    };
    m_activity->finish(
        truncated(m_compliance->intensityPoints.get()), truncated(m_compliance->cadencePoints.get()), elapsed,
        m_calories->lastCalories(), m_calories->sum(),
        Reactive::whileAlive(weak_from_this(), [](InGameViewModel& self, const ActivityInGame::Result& result) {
            if (result) {
                self.activityResume = *result;
            } else {
                // Not an unsaved end: what the 10 s saves stored
                // stays for a later upload, and the screen tells
                // the rider before it closes.
                self.saveFailure = result.error().message;
            }
            // Runs after success and failure alike, and only once the result is in, so the
            // controllers stay up while the save is under way.
            self.stopAll();
        }));
}

void InGameViewModel::stopAll()
{
    // Goes first, so that nothing the controllers publish while stopping comes back through these
    // sinks.
    m_subscribers.removeAll();
    m_compliance->stop();
    m_blocks->stop();
    m_clock->stop();
    m_playerController->stop();
    m_deviceController->stop();
    m_activity->stopTimer();
}

} // namespace VexloWorkout
