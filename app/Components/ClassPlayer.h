#pragma once

#include <functional>
#include <optional>

#include "Components/MediaItemAndAnalytics.h"
#include "Components/Sheet.h"
#include "Dispatch/CancellationToken.h"
#include "Dispatch/Time.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloComponents {

/// Starting a class from a screen (the class detail, the dashboard's featured card, the activity
/// detail's ride again): one call asks, the answer says what the screen does. One per screen.
///
/// `play` checks, in this order: the rider's profile (incomplete: the questionnaire), the devices
/// (none connected: ask the rider whether to start without one), the class's video address (none
/// yet: not ridable, the screen may refresh the class). A start hands the class to the program
/// `delay` after the call, the screen's own delay (a detail closes first). One request waits at a
/// time: a second start replaces one still waiting, so one press rides one class. A request
/// outlives the player (the detail has gone when it lands) but not the hand-off's owner, which the
/// program holds weakly; `cancelStart` drops it (the dashboard, leaving). What the screen shows of
/// the decisions, the question while it waits and the sheet asked for, is published here for the
/// screen's edge; what is the screen's own (closing, refreshing the class) it does on the answer.
///
/// ```cpp
/// switch (m_player->play(pick, std::chrono::seconds(1))) {
/// case ClassPlayer::Decision::start: emit closeRequested(); break;
/// case ClassPlayer::Decision::notRidableYet: refreshClass(); break;
/// default: break; // the question and the sheets are the player's `askingDeviceNotConnected`, `shownSheet`
/// }
/// ```
/// Thread contract: main thread; the hand-off runs there, on the scheduler's time.
class ClassPlayer {
public:
    /// What the screen does now.
    enum class Decision {
        /// The class is handed over after the delay: the screen closes or stays, as it does.
        start,
        /// Ask whether to start without a device; `answer` goes on.
        askAboutDevices,
        /// Show the readiness questionnaire (`Sheet::parq`).
        questionnaire,
        /// Show the device list (`Sheet::listDevices`).
        deviceList,
        /// The class has no video address yet: nothing starts.
        notRidableYet,
        /// Nothing to do: no question was waiting for this answer.
        none,
    };

    /// The rider's answer to `askAboutDevices`.
    enum class Answer { startWithoutDevice, goToDevices, notNow };

    /// What the checks read, asked at each `play`.
    struct Rider {
        /// The signed-in rider's profile lacks an answer the workout needs.
        std::function<bool()> isProfileIncomplete;
        /// At least one device is connected.
        std::function<bool()> anyDeviceConnected;
    };

    /// Takes the class to ride, on the main queue.
    using HandOff = std::function<void(const MediaItemAndAnalytics&)>;

    ClassPlayer(Dispatch::Scheduler& main, Rider rider, HandOff handOff);
    ClassPlayer(const ClassPlayer&) = delete;
    ClassPlayer& operator=(const ClassPlayer&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// True while the no-device question waits for the rider's answer.
    Reactive::Published<bool> askingDeviceNotConnected{objectWillChange, false};
    /// The sheet the start asked for (the questionnaire, the device list); none once it went.
    Reactive::Published<std::optional<Sheet>> shownSheet{objectWillChange, std::nullopt};

    /// Checks the rider, the devices and the class; starts it `delay` from now when they allow.
    /// A question still waiting is replaced by this call.
    [[nodiscard]] Decision play(MediaItemAndAnalytics item, Dispatch::Duration delay);
    /// Goes on after the question: start (or not ridable), the device list, or nothing. `none`
    /// when no question waits (answered already, or the screen left).
    [[nodiscard]] Decision answer(Answer answer);
    /// A start whose checks passed already (at the press or the rider's answer) and that waited
    /// for the class's video address: goes `delay` from now, or is still not ridable. Asks nothing.
    [[nodiscard]] Decision startChecked(MediaItemAndAnalytics item, Dispatch::Duration delay);
    /// The sheet a screen asks for by itself (the readiness button: the device list), or none
    /// once the sheet went.
    void showSheet(std::optional<Sheet> sheet);
    /// The screen left: the question waiting, if any, is dropped; a start already asked for stays.
    void leave();
    /// Drops a start still waiting for its delay.
    void cancelStart();

    /// The rule of a class without its video address, for those who show it.
    [[nodiscard]] static bool isRidable(const MediaItemAndAnalytics& item);

private:
    struct Question {
        MediaItemAndAnalytics item;
        Dispatch::Duration delay;
    };

    [[nodiscard]] Decision start(MediaItemAndAnalytics item, Dispatch::Duration delay);
    /// Publishes what the screen shows of `decision`, and returns it.
    Decision decided(Decision decision);

    Dispatch::Scheduler* m_main;
    Rider m_rider;
    HandOff m_handOff;
    std::optional<Question> m_question;
    std::optional<Dispatch::CancellationToken> m_pending;
};

} // namespace VexloComponents
