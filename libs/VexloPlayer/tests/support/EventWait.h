#pragma once

#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace VexloPlayer::testing {

/// Runs the event loop until `condition` holds or `bound` has passed; true when it held. Each turn
/// blocks until something happens (a short timer wakes it for changes no event announces); it
/// neither sleeps nor spins. (processEvents with a time limit would drop WaitForMoreEvents.)
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(20))
{
    QDeadlineTimer deadline(bound);
    QTimer wake;
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace VexloPlayer::testing
