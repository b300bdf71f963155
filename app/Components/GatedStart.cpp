#include "Components/GatedStart.h"

#include <utility>

namespace VexloComponents {

GatedStart::GatedStart(std::shared_ptr<ClassStartGate> gate, std::function<void()> start)
    : m_gate(std::move(gate)), m_start(std::move(start))
{}

void GatedStart::follow()
{
    if (!m_gate) {
        return;
    }
    // The subscriptions live in this object and end with it or with `stop`.
    m_answers = m_gate->startInGame().sink([this](const bool& yes) {
        if (!yes || !m_pressed) {
            return;
        }
        m_pressed = false;
        if (m_start) {
            m_start();
        }
    });
    m_question = m_gate->askingDeviceNotConnected().sink([this](const bool& asking) { m_asking = asking; });
}

void GatedStart::stop()
{
    dismissQuestion();
    m_answers.cancel();
    m_question.cancel();
    m_asking = false;
}

void GatedStart::press()
{
    if (!m_gate) {
        if (m_start) {
            m_start();
        }
        return;
    }
    m_pressed = true;
    m_gate->play();
    // Answered within the press (started, or the questionnaire asked for) unless the gate asks
    // its question: nothing is left to wait for.
    if (!m_asking) {
        m_pressed = false;
    }
}

void GatedStart::startWithoutDevice()
{
    if (m_gate) {
        m_gate->startWithoutDevice();
    }
    m_pressed = false;
}

void GatedStart::goToDevices()
{
    m_pressed = false;
    if (m_gate) {
        m_gate->goToDevices();
    }
}

void GatedStart::dismissQuestion()
{
    m_pressed = false;
    if (m_gate) {
        m_gate->dismissQuestion();
    }
}

} // namespace VexloComponents
