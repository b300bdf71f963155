#pragma once

#include <memory>
#include <mutex>

#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class SignalQualityDelegate;

/// Counts received packets of one radio link against the expected rate and reports the
/// percentage every `period` seconds on a timer thread.
/// Thread contract: `registerPackets` on the receiving thread, reports on the timer thread, setters
/// from any thread; all state is guarded by one lock (released while the delegate runs).
class SignalQuality {
public:
    explicit SignalQuality(std::shared_ptr<Clock> clock, float sampleRate = 1.0F);
    ~SignalQuality();
    SignalQuality(const SignalQuality&) = delete;
    SignalQuality& operator=(const SignalQuality&) = delete;

    void registerPackets(int count);
    /// 0 without packets; else packets / (whole seconds since the window start × sample rate),
    /// limited to 0..1, × 100 (100 in a window's first second).
    [[nodiscard]] float getPercentage() const;
    void reset();
    void setSampleRate(float packetsPerSecond);
    /// Restarts the window and schedules the periodic report on `timers` (null or period <= 0:
    /// no report). `timers` must outlive this meter or be replaced first.
    void setMeasurePeriod(TimerManager* timers, int periodSeconds);
    void subscribeSignalQuality(SignalQualityDelegate* delegate);
    [[nodiscard]] bool notificationsActive() const;

private:
    void notifySignalQuality();
    [[nodiscard]] float percentageLocked() const;
    void scheduleLocked();

    std::shared_ptr<Clock> m_clock;
    mutable std::mutex m_mutex;
    int m_packets = 0;
    Clock::time_point m_windowStart = Clock::time_point::min();
    float m_sampleRate;
    int m_period = 5;
    TimerManager* m_timers = nullptr;
    TimerId m_reportTimer;
    SignalQualityDelegate* m_delegate = nullptr;
};

} // namespace VXCommDeviceFramework
