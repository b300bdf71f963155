#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "Components/ClassStartGate.h"
#include "Components/ClassStartRequest.h"

namespace VexloComponents {

/// A screen's start gate over the workout core's gate (`LoadInGameViewModel`): any
/// type with its published `startInGame`, `actionSheet` (the no-device question with its two
/// actions) and `showScreen` (a `Screen` with `parq` and `listDevices`), and `play()`, with the
/// request that hands a started class to the program. A template, so that the screens do not
/// link the workout: the program instantiates it.
/// Thread contract: main thread, as the gate's.
template <class Gate>
class StartGateOver final : public ClassStartGate {
public:
    StartGateOver(std::shared_ptr<Gate> gate, ClassStartRequest request)
        : m_gate(std::move(gate)), m_request(std::move(request))
    {}

    void play() override { m_gate->play(); }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> startInGame() override
    {
        return m_gate->startInGame.publisher();
    }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> askingDeviceNotConnected() override
    {
        return m_gate->actionSheet.publisher().map([](const auto& sheet) { return sheet.has_value(); });
    }
    void startWithoutDevice() override
    {
        // A copy: the action clears the gate's question.
        if (const auto sheet = m_gate->actionSheet.get(); sheet && sheet->firstAction) {
            sheet->firstAction();
        }
    }
    void goToDevices() override
    {
        if (const auto sheet = m_gate->actionSheet.get(); sheet && sheet->secondAction) {
            sheet->secondAction();
        }
    }
    void dismissQuestion() override
    {
        if (m_gate->actionSheet.get()) {
            m_gate->actionSheet = std::nullopt;
        }
    }
    [[nodiscard]] Reactive::AnyPublisher<std::optional<Screen>, Reactive::Never> showScreen() override
    {
        return m_gate->showScreen.publisher().map([](const auto& screen) -> std::optional<Screen> {
            if (!screen) {
                return std::nullopt;
            }
            return *screen == Gate::Screen::parq ? Screen::parq : Screen::listDevices;
        });
    }
    void setShowScreen(std::optional<Screen> screen) override
    {
        using GateScreen = typename Gate::Screen;
        m_gate->showScreen =
            screen ? std::optional<GateScreen>(*screen == Screen::parq ? GateScreen::parq : GateScreen::listDevices)
                   : std::nullopt;
    }

    void requestStart(MediaItemAndAnalytics item, Dispatch::Duration delay) override
    {
        m_request.request(std::move(item), delay);
    }
    void cancelStart() override { m_request.cancel(); }

private:
    std::shared_ptr<Gate> m_gate;
    ClassStartRequest m_request;
};

} // namespace VexloComponents
