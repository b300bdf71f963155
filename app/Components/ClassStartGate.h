#pragma once

#include <optional>

#include "Components/MediaItemAndAnalytics.h"
#include "Dispatch/Time.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"

namespace VexloComponents {

/// The gate before a workout as the screens that start a class see it (the class detail, the
/// dashboard): the workout core decides whether the rider's profile and devices allow the start
/// and answers through three streams. After its yes a screen hands the class over through
/// `requestStart`, with its own delay, and the program opens the workout: the program adapts its
/// start gate and its one writer of the class to ride to this; those screens never build a ride.
/// Thread contract: main thread; the streams deliver there, the current value first.
class ClassStartGate {
public:
    /// A screen to show instead of the workout.
    enum class Screen { parq, listDevices };

    virtual ~ClassStartGate() = default;

    /// Checks the profile, then the devices; answers through the streams below.
    virtual void play() = 0;
    /// True once the workout may open.
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> startInGame() = 0;
    /// True while the rider is asked whether to start without a connected device.
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> askingDeviceNotConnected() = 0;
    /// The question's answers: start anyway, or go to the devices. Both close the question.
    virtual void startWithoutDevice() = 0;
    virtual void goToDevices() = 0;
    /// Closes the question without an answer (the class does not start).
    virtual void dismissQuestion() = 0;
    /// The screen to show instead of the workout, and its clearing when that screen closes.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::optional<Screen>, Reactive::Never> showScreen() = 0;
    virtual void setShowScreen(std::optional<Screen> screen) = 0;
    /// The class to ride, handed to the program `delay` from now (a `ClassStartRequest`): a
    /// second request replaces one still waiting; it outlives the screen, not the session.
    virtual void requestStart(MediaItemAndAnalytics item, Dispatch::Duration delay) = 0;
    /// Drops a request still waiting.
    virtual void cancelStart() = 0;
};

} // namespace VexloComponents
