#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Components/DeviceReadiness.h"
#include "Components/SemaphoreStates.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

class SemaphoreServiceDelegate;

/// The readiness light of the rider's devices: whether the connected devices cover what the
/// stored devices offer (heart rate, power, cadence), with a flag that asks the views for a
/// popup on every change of state (except the switch to Bluetooth off). It does not own its
/// delegate (the container owns both). The readiness button of other screens reads it as their
/// `DeviceReadiness`. The stored devices are asked of the delegate at each change of the devices
/// and the state follows when they arrive (one read under way at a time; the latest devices are
/// judged when it answers, and a change meanwhile reads once more); Bluetooth off is shown at once.
/// Thread contract: the main thread (the delegate's publishers emit there and answers arrive there).
class SemaphoreService final : public VexloComponents::DeviceReadiness,
                               public std::enable_shared_from_this<SemaphoreService> {
    struct Token {};

public:
    using States = VexloComponents::SemaphoreStates;

    /// Starts in `scanning` with the popup asked for, then subscribes.
    [[nodiscard]] static std::shared_ptr<SemaphoreService>
    create(const std::shared_ptr<SemaphoreServiceDelegate>& delegate);

    SemaphoreService(Token, const std::shared_ptr<SemaphoreServiceDelegate>& delegate);
    SemaphoreService(const SemaphoreService&) = delete;
    SemaphoreService& operator=(const SemaphoreService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<States> semaphoreState{objectWillChange, States::scanning};
    /// Raised by the service, lowered by its viewers.
    Reactive::Published<bool> showPopup{objectWillChange, true};

    /// Ends the work: no emission reaches the service afterwards; the delegate is let go.
    void stop();

    // --- DeviceReadiness ---------------------------------------------------------------------
    [[nodiscard]] const Reactive::Published<States>& readinessState() const override { return semaphoreState; }
    [[nodiscard]] Reactive::Published<bool>& popupRequest() override { return showPopup; }

    /// The state's message key, icon and colours (see `VexloComponents::SemaphoreStates`).
    [[nodiscard]] static std::string_view text(States state) noexcept { return VexloComponents::semaphoreText(state); }
    [[nodiscard]] static std::string_view icon(States state) noexcept { return VexloComponents::semaphoreIcon(state); }
    [[nodiscard]] static std::string_view color(States state) noexcept
    {
        return VexloComponents::semaphoreColor(state);
    }
    [[nodiscard]] static std::string_view textColor(States state) noexcept
    {
        return VexloComponents::semaphoreTextColor(state);
    }

private:
    void subscribe();
    void handle(bool isBLTActive, const VexloConnDevice::DeviceSet& devices);
    void evaluate(const VexloConnDevice::DeviceSet& devices);
    void readStoredDevices(SemaphoreServiceDelegate& delegate);
    void onStoredDevices(const VexloConnDevice::DeviceSet& known);
    void update(States state);

    std::weak_ptr<SemaphoreServiceDelegate> m_delegate;
    Reactive::AnyCancellable m_subscriber;
    std::vector<Reactive::AnyCancellable> m_store;
    /// The devices of the latest evaluation, judged when the stored devices arrive; none while
    /// Bluetooth is off.
    std::optional<VexloConnDevice::DeviceSet> m_waiting;
    /// A read of the stored devices is under way; another was asked for since it began.
    bool m_reading = false;
    bool m_readAgain = false;
};

/// Whether `connected` offers every measurement (heart rate, power, cadence) that `known`
/// offers; false when `known` offers none of them.
[[nodiscard]] bool allSatisfy(const VexloConnDevice::DeviceSet& known, const VexloConnDevice::DeviceSet& connected);

} // namespace VexloDevices
