#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "Components/DeviceNotConnectedAlert.h"
#include "CustomAlertModel.h"

namespace VexloComponents {

/// The class player's question before a class starts with no device connected, as the shared alert
/// view draws it for `screen` (any screen model with `startWithoutDevice()` and `goToDevices()`).
/// Each answer clears the question itself, so the alert's own write of `asking` is not needed.
/// The screen owns the model; an answer after the screen has gone does nothing.
template <class Screen>
[[nodiscard]] std::unique_ptr<CustomAlertModel> deviceQuestionModel(Screen& screen, std::function<bool()> asking,
                                                                    Dispatch::Scheduler& main)
{
    const QPointer<Screen> self(&screen);
    return std::make_unique<CustomAlertModel>(deviceNotConnectedAlert(
                                                  [self] {
                                                      if (self) {
                                                          self->startWithoutDevice();
                                                      }
                                                  },
                                                  [self] {
                                                      if (self) {
                                                          self->goToDevices();
                                                      }
                                                  }),
                                              Binding<bool>{std::move(asking), [](const bool&) {}}, main);
}

} // namespace VexloComponents
