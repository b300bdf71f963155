#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Components/Binding.h"
#include "Foundation/Measurement.h"

namespace VexloContainer {
class User;
}

namespace VexloProfile {

/// A half-open range of whole percent, as the zone tables take it (30 up to 56 for 30-55 %).
struct ZoneRange {
    int lower = 0;
    int upper = 0;
    friend bool operator==(const ZoneRange&, const ZoneRange&) = default;
};

/// The FTP editor over the presenting screen's FTP (watts): its picker edits whole watts from
/// `min` to `max`, both offered, and it marks the rider's FTP as entered by hand when it comes on
/// screen with other whole watts than it was made with. It saves nothing.
/// Thread contract: main thread.
class FTPField {
public:
    static constexpr std::int64_t min = 40;
    static constexpr std::int64_t max = 1000;
    /// What the rider's `ftpType` becomes when the FTP was entered by hand.
    static constexpr const char* manualFtpType = "MANUALY";

    /// Records the FTP's whole watts now.
    FTPField(VexloComponents::Binding<Foundation::Measurement> data, std::shared_ptr<VexloContainer::User> user);

    /// The FTP in whole watts, cut toward zero (250.9 W reads 250).
    [[nodiscard]] std::int64_t wholeWatts() const;
    /// Sets the FTP to `watts` in its own unit.
    void setWholeWatts(std::int64_t watts);
    /// The editor came on screen: a changed FTP marks the rider's record (in memory only).
    void appear();
    [[nodiscard]] std::int64_t oldValue() const { return m_oldValue; }

    /// The five power zones, z1 to z5, in percent of FTP.
    [[nodiscard]] static std::array<ZoneRange, 5> powerZoneRanges();
    /// The five heart-rate zones, in percent of the maximum heart rate.
    [[nodiscard]] static std::array<ZoneRange, 5> pulseZoneRanges();

private:
    VexloComponents::Binding<Foundation::Measurement> m_data;
    std::int64_t m_oldValue;
    std::shared_ptr<VexloContainer::User> m_user;
};

} // namespace VexloProfile
