#pragma once

#include <functional>
#include <memory>

#include "Components/ClassStartGate.h"
#include "Reactive/AnyCancellable.h"

namespace VexloComponents {

/// One screen's start of a class through the class start gate: a press asks the gate, and only
/// the gate's yes to that press (within the press, or from its question's "start anyway") runs
/// the screen's start. The yes of an earlier press, a press whose question was closed or turned
/// to the devices, and a screen that has gone start nothing. Without a gate a press starts at
/// once.
/// Thread contract: main thread, as the gate's; `start` runs inside the gate's answer.
class GatedStart {
public:
    /// `start` must not hold its screen strongly: the screen owns this.
    GatedStart(std::shared_ptr<ClassStartGate> gate, std::function<void()> start);
    GatedStart(const GatedStart&) = delete;
    GatedStart& operator=(const GatedStart&) = delete;

    [[nodiscard]] const std::shared_ptr<ClassStartGate>& gate() const { return m_gate; }

    /// The screen came on: the gate's answers are followed (its current yes is no answer).
    void follow();
    /// The screen went: the question closes, no press waits and no answer is followed.
    void stop();

    /// The start button: asks the gate.
    void press();
    /// The gate's question: start anyway, go to the devices, or close it.
    void startWithoutDevice();
    void goToDevices();
    void dismissQuestion();

private:
    std::shared_ptr<ClassStartGate> m_gate;
    std::function<void()> m_start;
    Reactive::AnyCancellable m_answers;
    Reactive::AnyCancellable m_question;
    /// A press waits for the gate's yes.
    bool m_pressed = false;
    /// The gate's question is up.
    bool m_asking = false;
};

} // namespace VexloComponents
