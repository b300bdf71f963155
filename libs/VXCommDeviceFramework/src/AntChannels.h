#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IANTProfile;

/// Channel state of one ANT profile.
enum AntConnectionStatus : std::int32_t {
    ANT_STATUS_IDLE = 0,
    ANT_STATUS_CONNECTING = 1,
    ANT_STATUS_CONNECTED = 2,
    ANT_STATUS_CLOSING = 3,
    ANT_STATUS_GIVEN_UP = 4, ///< reported only: more than 2 reconnections
};

/// The ANT side of a device: its device number, one profile per ANT device type, the state of each
/// profile's channel and its count of reconnections, the network and radio frequency the channels
/// open on, and which profile steers the trainer. Every change of a channel's state is one step under its lock.
/// Thread contract: any thread. One lock guards it all; profiles are created under it (their
/// constructors take no lock of the record) and are never called under it, so it is a leaf.
class AntChannels {
public:
    using Profiles = std::vector<std::pair<int, std::shared_ptr<IANTProfile>>>;

    void setNetwork(int network) { m_network.store(network); }
    [[nodiscard]] int network() const { return m_network.load(); }
    void setRadioFrequency(int frequency) { m_radioFrequency.store(frequency); }
    [[nodiscard]] int radioFrequency() const { return m_radioFrequency.load(); }
    /// The ANT device number the channels open with; -1 before the device was met over ANT.
    void setDeviceNumber(int number) { m_deviceNumber.store(number); }
    [[nodiscard]] int deviceNumber() const { return m_deviceNumber.load(); }

    // ---- profiles
    /// Adds the profile `create` makes for `deviceType` unless one is there; true when added.
    bool add(int deviceType, const std::function<std::unique_ptr<IANTProfile>()>& create);
    /// Installs `profile` for `deviceType`; the one it replaces lives until `releaseReplaced`
    /// (it may be the caller).
    void replace(int deviceType, std::unique_ptr<IANTProfile> profile);
    /// Lets the replaced profiles go (after a message has been handled).
    void releaseReplaced();
    /// Lets every profile go.
    void clear();
    [[nodiscard]] bool exists(int deviceType) const;
    [[nodiscard]] std::shared_ptr<IANTProfile> profile(int deviceType) const;
    [[nodiscard]] std::vector<int> types() const;
    [[nodiscard]] Profiles profiles() const;
    /// The first trainer-class profile that can be steered; -1 when none.
    [[nodiscard]] int controllableTrainerType() const;
    /// `deviceType` is the trainer's profile from now on.
    void adoptTrainer(int deviceType);
    /// The trainer profile's device type (0 before one was adopted).
    [[nodiscard]] int trainerType() const;
    /// The adopted trainer profile; null when none.
    [[nodiscard]] std::shared_ptr<IANTProfile> trainer() const;
    /// The category the profiles' device types suggest.
    [[nodiscard]] DeviceCategory categoryByDeviceType() const;

    // ---- channel states
    /// The channel's state; GIVEN_UP after more than 2 reconnections.
    [[nodiscard]] AntConnectionStatus status(int deviceType) const;
    [[nodiscard]] int count(AntConnectionStatus status) const;
    void setStatus(int deviceType, AntConnectionStatus status);
    /// Sets IDLE; the state before (GIVEN_UP never reported).
    AntConnectionStatus close(int deviceType);
    /// Data heard on the channel: it is CONNECTED from now on. True when it was not (from
    /// `from` only, when given).
    bool markConnected(int deviceType, std::optional<AntConnectionStatus> from = std::nullopt);
    /// The channels to open (IDLE or CLOSING, not given up), set CONNECTING in the same step.
    [[nodiscard]] Profiles beginOpening();
    /// The channels to close (CONNECTING or CONNECTED), set CLOSING in the same step.
    [[nodiscard]] std::vector<int> beginClosing();
    /// The radio went off: every channel not given up is IDLE. How many given-up channels are
    /// still CONNECTED.
    int radioOff();

    // ---- reconnections
    void trackRetries(int deviceType);
    void countRetry(int deviceType);
    void resetRetries();

private:
    [[nodiscard]] AntConnectionStatus statusLocked(int deviceType) const;

    mutable std::mutex m_mutex;
    std::map<int, std::shared_ptr<IANTProfile>> m_profiles;
    std::map<int, AntConnectionStatus> m_status;
    std::map<int, int> m_retries;
    std::vector<std::shared_ptr<IANTProfile>> m_replaced;
    int m_trainerType = 0;
    bool m_hasTrainer = false;
    std::atomic<int> m_network{-1};
    std::atomic<int> m_radioFrequency{0};
    std::atomic<int> m_deviceNumber{-1};
};

} // namespace VXCommDeviceFramework
