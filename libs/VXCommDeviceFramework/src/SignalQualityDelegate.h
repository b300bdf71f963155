#pragma once

namespace VXCommDeviceFramework {

/// Receives a link-quality meter's periodic report. Called on the device timer thread.
class SignalQualityDelegate {
public:
    virtual ~SignalQualityDelegate() = default;
    /// Percentage 0..100 of the packets expected in the last window.
    virtual void setSignalQuality(float percentage) = 0;
};

} // namespace VXCommDeviceFramework
