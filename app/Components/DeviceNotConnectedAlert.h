#pragma once

#include <functional>
#include <utility>

#include "Components/ButtonLookRef.h"
#include "Components/ModelCusstomAlertView.h"

namespace VexloComponents {

/// The question before a class starts with no device connected, as the application's own alert:
/// start anyway, or go to the device list. Every screen that starts a class asks it the same way.
[[nodiscard]] inline ModelCusstomAlertView deviceNotConnectedAlert(std::function<void()> startAnyway,
                                                                   std::function<void()> goToDevices)
{
    using Look = ButtonLookRef;
    return {
        "detail_video_connection_device_alert_title",
        "detail_video_connection_device_alert_message",
        {{"detail_video_connection_device_alert_continue", std::move(startAnyway), Look::plain(Look::Kind::primary)},
         {"detail_video_connection_device_alert_move_to_connection", std::move(goToDevices),
          Look::plain(Look::Kind::outlineWhite)}}};
}

} // namespace VexloComponents
