#pragma once

#include <memory>
#include <optional>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Workout/TrainerControl.h"

namespace VexloWorkout {

/// The connection banner to show now.
enum class InGameStatusConnection { none, reconnected, disconnected };

/// Steers the trainer for one ride: the block's target power in ERG while automatic ERG ("AUTO")
/// is on, or by virtual gear a manual ERG target (trainers with ERG) or a basic resistance;
/// turns device drops and returns into a banner that clears after 5 s (the same banner is never
/// shown twice in a row).
/// Thread contract: main thread only; the banner timer runs on `main`.
class InGameDeviceController final : public std::enable_shared_from_this<InGameDeviceController> {
public:
    InGameDeviceController(Dispatch::Scheduler& main, std::shared_ptr<TrainerControl> trainer);
    ~InGameDeviceController();
    InGameDeviceController(const InGameDeviceController&) = delete;
    InGameDeviceController& operator=(const InGameDeviceController&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> isAUTOActivated{objectWillChange, true};
    Reactive::Published<float> currentGear{objectWillChange, 1.0f};
    Reactive::Published<InGameStatusConnection> showMessageOfDeviceConnection{objectWillChange,
                                                                              InGameStatusConnection::none};
    /// The last gear's manual ERG target, watts (0 before a gear reaches an ERG trainer).
    Reactive::Published<float> ergManualGear{objectWillChange, 0.0f};
    /// The last gear's basic resistance, per cent (0 before a gear reaches such a trainer).
    Reactive::Published<float> basicResistance{objectWillChange, 0.0f};

    [[nodiscard]] bool supportsERG() const;
    [[nodiscard]] bool supportsResistance() const;
    [[nodiscard]] bool isControllable() const;
    [[nodiscard]] bool isManualGearEnabled() const;
    /// Turns AUTO on when the trainer takes ERG; leaves it on when it is on.
    void enableAutoIfERG();
    /// Switches AUTO; turning it off re-announces `currentGear`, so the gear is applied again.
    void setAUTOActivated(bool activated);
    /// Sends the block's target power to a trainer while AUTO is on.
    void setTargetPower(float watts);
    /// Applies virtual gear `gear` for the rider's FTP, whatever AUTO says.
    void changeGear(int gear, float ftp);
    /// Reports the devices that are reconnecting now: none means every device is back.
    void reconnectingChanged(bool anyReconnecting);
    /// Follows `anyReconnecting` (one value per device set), each delivered on a later main-queue
    /// turn into `reconnectingChanged`, until `stop`.
    void subscribeReconnections(const Reactive::AnyPublisher<bool, Reactive::Never>& anyReconnecting);
    /// Ends the banner timer and the reconnection subscription.
    void stop();

    static constexpr Dispatch::Duration bannerDuration = std::chrono::seconds(5);

private:
    void showConnectionStatus(InGameStatusConnection status);

    Dispatch::Scheduler& m_main;
    std::shared_ptr<TrainerControl> m_trainer;
    InGameStatusConnection m_lastShow = InGameStatusConnection::none;
    std::optional<bool> m_lastReconnecting;
    std::optional<Dispatch::CancellationToken> m_bannerTimer;
    std::optional<Reactive::AnyCancellable> m_reconnections;
};

} // namespace VexloWorkout
