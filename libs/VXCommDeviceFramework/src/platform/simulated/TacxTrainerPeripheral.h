#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "TrainerModel.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated Tacx trainer: FE-C data pages tunnelled over Bluetooth LE in complete ANT serial
/// frames of 13 bytes (sync 0xA4, length 0x09, message id, channel, the 8-byte page, exclusive-or
/// checksum) on the vendor service 6e40fec1-b5a3-f393-e0a9-e50e24dcca9e.
/// - Notification (...fec2): one broadcast frame (id 0x4E) per period, cycling through General
///   FE Data (16) and Specific Trainer Data (25), with Manufacturer's Identification (80) and
///   Product Information (81) every 16 frames, and any page asked for with Request Data Page (70).
/// - Control point (...fec3, write): frames carrying Basic Resistance (48), Target Power (49),
///   Wind Resistance (50), Track Resistance (51), User Configuration (55) and Request Data Page
///   (70). A frame with a wrong sync, length or checksum is ignored, as the trainer does.
/// Power, speed and cadence come from a TrainerModel. Plus Device Information and Battery.
/// Thread contract: as VirtualPeripheral.
class TacxTrainerPeripheral final : public VirtualPeripheral {
public:
    using Page = std::array<std::uint8_t, 8>;

    static constexpr int kManufacturer = 89;
    static constexpr int kModel = 2875;
    static constexpr std::chrono::milliseconds kPagePeriod{250};
    static constexpr std::uint8_t kChannel = 0;

    /// What the last User Configuration page set; nothing for a field marked invalid.
    struct UserSettings {
        double riderKg = 75;
        double bikeKg = 10;
        std::optional<double> wheelDiameter; ///< m
        std::optional<double> gearRatio;
    };

    TacxTrainerPeripheral(Advertisement advertisement, const Information& information, std::uint32_t serialNumber,
                          std::uint32_t seed = 1);

    [[nodiscard]] TrainerModel::Mode mode() const;
    /// W; nothing outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower() const;
    /// Percent; nothing outside resistance mode.
    [[nodiscard]] std::optional<double> resistanceLevel() const;
    [[nodiscard]] TrainerModel::Road road() const;
    [[nodiscard]] UserSettings userSettings() const;
    /// Control-point writes dropped for a bad frame.
    [[nodiscard]] int rejectedFrames() const;

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] Page nextPage();
    [[nodiscard]] Page page(std::uint8_t number);
    void apply(const Page& page);

    TrainerModel m_model; // the members below and the model are guarded by the peripheral's mutex
    std::uint32_t m_serialNumber;
    UserSettings m_user;
    std::uint64_t m_sent = 0;
    std::uint8_t m_events = 0;
    std::uint16_t m_accumulatedPower = 0;
    std::deque<std::uint8_t> m_requested;
    int m_rejected = 0;
};

} // namespace VXCommDeviceFramework
