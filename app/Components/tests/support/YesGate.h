#pragma once

#include <optional>
#include <vector>

#include "Components/ClassStartGate.h"
#include "Components/ClassStartRequest.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/Just.h"

namespace VexloComponents::testing {

/// A start gate that says yes at every play (a device is connected) and keeps saying it, with
/// the program's request: a class it lets through lands in `played` after the screen's delay,
/// on the scheduler's time.
struct YesGate final : ClassStartGate {
    explicit YesGate(Dispatch::Scheduler& main)
        : request(main, [this](const MediaItemAndAnalytics& item) { played.push_back(item); })
    {}

    void play() override
    {
        ++plays;
        start.send(true);
    }
    Reactive::AnyPublisher<bool, Reactive::Never> startInGame() override { return start; }
    Reactive::AnyPublisher<bool, Reactive::Never> askingDeviceNotConnected() override { return Reactive::Just(false); }
    void startWithoutDevice() override {}
    void goToDevices() override {}
    void dismissQuestion() override {}
    Reactive::AnyPublisher<std::optional<Screen>, Reactive::Never> showScreen() override
    {
        return Reactive::Just(std::optional<Screen>{});
    }
    void setShowScreen(std::optional<Screen>) override {}
    void requestStart(MediaItemAndAnalytics item, Dispatch::Duration delay) override
    {
        request.request(std::move(item), delay);
    }
    void cancelStart() override { request.cancel(); }

    Reactive::CurrentValueSubject<bool> start{false};
    int plays = 0;
    std::vector<MediaItemAndAnalytics> played;
    ClassStartRequest request;
};

} // namespace VexloComponents::testing
