#pragma once

#include <cstdint>
#include <string>

namespace VXCommDeviceFramework {

/// Conversions every profile shares: clamping and rounding to control units, counter rollover
/// and event rates from 1/1024 s event times. No state; callable from any thread.
class PayloadHelper {
public:
    [[nodiscard]] static float clamp(float value, float min, float max);
    /// Rounds half away from zero (2.5 -> 3, -2.5 -> -3, -2.7 -> -3); NaN gives 0 and values
    /// beyond the 32-bit range saturate.
    [[nodiscard]] static std::int32_t round(double value);
    [[nodiscard]] static std::int32_t clampRound(float value, float min, float max);
    /// current - previous, plus 2^bits when negative; for 32 bits the wrapping difference, signed.
    [[nodiscard]] static std::int64_t diffRollover(std::int64_t current, std::int64_t previous, int bits);
    /// Events per minute for 16-bit times in 1/1024 s (0 when the times are equal); truncates.
    [[nodiscard]] static std::int32_t getIntRateMin(std::int64_t current, std::int64_t previous, int currentTime,
                                                    int previousTime, int bits);
    /// Events per second for 16-bit times in 1/1024 s (0 when the times are equal).
    [[nodiscard]] static float getFloatRateMin(std::int64_t current, std::int64_t previous, int currentTime,
                                               int previousTime, int bits);
    /// A string holding exactly those bytes (embedded zero bytes included).
    [[nodiscard]] static std::string payloadString(const std::uint8_t* bytes, int length);
};

} // namespace VXCommDeviceFramework
