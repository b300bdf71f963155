#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include <concurrentqueue/concurrentqueue.h>
#include <nlohmann/json_fwd.hpp>

#include "ANTMsg.h"
#include "AntChannelConfig.h"
#include "IANT.h"
#include "TimerManager.h"

namespace VXCommDeviceFramework {

class ANTNetwork;
class IANTAdapter;

enum ChannelStatus : int {
    CHANNEL_FREE = 0,
    /// Also a channel reserved while its opening is requested.
    CHANNEL_OPEN = 1,
    CHANNEL_CLOSING = 2,
};

/// One queued outgoing message and the send slots it has taken.
struct AntClientTransaction {
    int attempts = 0;
    ANTMsg msg;
};

std::ostream& operator<<(std::ostream& stream, const std::list<AntClientTransaction>& transactions);

/// One radio channel.
struct AntChannelInfo {
    AntChannelConfig config;
    ChannelStatus status = CHANNEL_FREE;
    std::list<AntClientTransaction> transactions;
    /// Deadline of the last send slot scheduled.
    Clock::time_point nextSlot = Clock::time_point::min();
    /// Payload byte 0 of the last message handed to the adapter; -1 before any.
    int lastCommand = -1;
    int collisions = 0;
    int rxFailures = 0;
    int txFailures = 0;
    int rxCount = 0;
    int txCount = 0;
    int burstSequence = 0;
    bool burstReady = true;
    /// A sequence of send slots runs for this entry (a reopened channel keeps the one it has).
    bool slotsRunning = false;
};

/// The ANT stack's channel manager: serves channel requests on free channels (wildcard search
/// channels, device channels, update channels, channels restored from preferences), runs a send
/// queue per open channel in 250 ms slots with repeats and supersede rules, counts failures, and
/// keeps the channel configurations of the devices found.
/// Thread contract: every public operation may be called from any thread; `scan`, the send slots
/// and the statistics run on its own timer thread. The adapter is called without the table lock.
/// Must not be destroyed from its own timer thread.
class ANTChannel {
public:
    static constexpr auto kSlotPeriod = std::chrono::milliseconds{250};
    static constexpr auto kRetryDelay = std::chrono::milliseconds{100};
    static constexpr auto kStatisticsPeriod = std::chrono::milliseconds{60000};

    /// `adapter` is not owned and outlives the channel manager; the network table is shared with
    /// the stack, so a caller still holding this manager never reaches a deleted table.
    ANTChannel(IANTAdapter& adapter, std::shared_ptr<ANTNetwork> network, std::shared_ptr<Clock> clock);
    ~ANTChannel();
    ANTChannel(const ANTChannel&) = delete;
    ANTChannel& operator=(const ANTChannel&) = delete;

    /// Rebuilds the table (queued messages discarded) when the count differs.
    void setMaxChannels(int count);
    [[nodiscard]] int maxChannels() const;
    [[nodiscard]] int getAvailableChannel(int wanted);
    /// The lowest channel of that device in `status`; device type 0 matches any. -1 if none.
    [[nodiscard]] int getChannel(int deviceNumber, int deviceType, ChannelStatus status) const;
    /// Serves queued requests (timer thread).
    void scan();
    void openChannel(int network, int rf, int period, int deviceNumber, int deviceType);
    void closeChannel(int channel);
    void closeChannel(int deviceNumber, int deviceType);
    void dfuChannel(int channel, bool legacy);
    void startScan();
    void stopScan();
    [[nodiscard]] bool isScanning() const { return m_scanning.load(); }
    void sendMsg(int deviceNumber, int deviceType, ANTMsg& msg);
    void cancelRequestMsg(int deviceNumber, int page);
    [[nodiscard]] int lastCommandTx(int deviceNumber, int deviceType) const;
    [[nodiscard]] std::vector<int> getChannelList(int deviceNumber) const;
    [[nodiscard]] int channelDeviceNumber(int channel) const;
    [[nodiscard]] int channelDeviceType(int channel) const;
    /// A copy of one entry (a fresh entry for a channel outside the table).
    [[nodiscard]] AntChannelInfo channelInfo(int channel) const;
    void channelEvent(AntEvent event, int channel);
    /// Stops the timer thread, then closes every channel; the number of entries.
    int stopActivity();
    void addConfigToUserPreferences(int deviceNumber, int deviceType, int network, int rf);
    [[nodiscard]] static int getPeriod(int deviceType);
    /// Array of {"devNum", "devType", "key", "period", "rf"}; null when none is stored.
    [[nodiscard]] nlohmann::json getUserPreferences(int deviceNumber) const;
    /// Restores each configuration (opening its channel unless open); throws the JSON reader's
    /// error for a missing or mistyped key.
    void addUserPreferences(const nlohmann::json& configs);
    /// Appends every stored configuration, devices in ascending number.
    void toJson(nlohmann::json& value) const;
    [[nodiscard]] TimerManager& timers() { return *m_timers; }

private:
    void schedule(std::chrono::milliseconds delay, TimerManager::Action action);
    void sendMsgEnqueue(int channel, std::uint64_t epoch);
    void sendMsgQ(int channel, std::uint64_t epoch);
    [[nodiscard]] bool manageSendQueue(int channel, ANTMsg& out);
    void printFailures();
    [[nodiscard]] bool inTable(int channel) const;
    [[nodiscard]] int getChannelLocked(int deviceNumber, int deviceType, ChannelStatus status) const;

    int m_maxChannels = 0;                      // guarded by m_lock
    std::vector<AntChannelInfo> m_channelTable; // guarded by m_lock
    std::uint64_t m_tableEpoch = 0;             // guarded by m_lock; ends the send slots of a replaced table
    mutable std::recursive_mutex m_lock;
    moodycamel::ConcurrentQueue<AntChannelConfig> m_requestQueue;
    IANTAdapter& m_adapter;
    std::shared_ptr<ANTNetwork> m_network;
    std::atomic<bool> m_scanning{false};
    std::atomic<bool> m_statsStarted{false};
    mutable std::mutex m_preferencesMutex;
    std::map<int, std::vector<AntChannelConfig>> m_preferences; // guarded by m_preferencesMutex
    std::unique_ptr<TimerManager> m_timers;                     // last: its thread starts once everything above exists
};

} // namespace VXCommDeviceFramework
