#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloWorkout {

/// The gate before a class opens: an incomplete profile sends the rider to the readiness
/// questionnaire; otherwise any connected device opens the workout at once, and with none the
/// rider is asked whether to start anyway or go to the devices. Each `play` decides afresh, and
/// first takes back the yes of an earlier one (`startInGame` true answers one press only).
/// Own it through a `std::shared_ptr` (the question's actions hold it weakly).
/// Thread contract: main thread only.
class LoadInGameViewModel final : public std::enable_shared_from_this<LoadInGameViewModel> {
public:
    /// A screen to show instead of the workout.
    enum class Screen { parq, listDevices };

    /// The question shown when no device is connected; its texts are localisation keys.
    struct DeviceNotConnectedSheet {
        static constexpr const char* title = "detail_video_connection_device_alert_title";
        static constexpr const char* message = "detail_video_connection_device_alert_message";
        static constexpr const char* firstButton = "detail_video_connection_device_alert_continue";
        static constexpr const char* secondButton = "detail_video_connection_device_alert_move_to_connection";
        /// Start without devices.
        std::function<void()> firstAction;
        /// Go to the devices.
        std::function<void()> secondAction;
    };

    /// `isProfileIncomplete` reads the signed-in rider's profile; `anyDeviceConnected` the device
    /// manager's current set. Both are asked at each `play`.
    [[nodiscard]] static std::shared_ptr<LoadInGameViewModel> make(std::function<bool()> isProfileIncomplete,
                                                                   std::function<bool()> anyDeviceConnected);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> startInGame{objectWillChange, false};
    Reactive::Published<std::optional<DeviceNotConnectedSheet>> actionSheet{objectWillChange, std::nullopt};
    Reactive::Published<std::optional<Screen>> showScreen{objectWillChange, std::nullopt};

    /// Checks the profile, then the devices; answers through the three properties.
    void play();

private:
    LoadInGameViewModel(std::function<bool()> isProfileIncomplete, std::function<bool()> anyDeviceConnected);

    std::function<bool()> m_isProfileIncomplete;
    std::function<bool()> m_anyDeviceConnected;
};

} // namespace VexloWorkout
