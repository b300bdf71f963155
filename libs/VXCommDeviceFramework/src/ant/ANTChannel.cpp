/*
 * Runs the radio's channels from a table of entries, a queue of open requests and a timer thread.
 * Requests to open a channel are only queued; scan() later reserves an entry, gets a network
 * number for it and asks the adapter to open it. The adapter's answers come back through
 * channelEvent(), which frees entries, requeues searches and starts the chain of send slots that
 * empties each device channel's message queue. m_lock guards the table and is released before the
 * adapter is called, so code that takes it again checks the channel index anew. The stored device
 * configurations have their own mutex, which is not held together with m_lock.
 */
#include "ANTChannel.h"

#include <sstream>

#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "ANTNetwork.h"
#include "CommsLog.h"
#include "IANTAdapter.h"

namespace VXCommDeviceFramework {

namespace {

// The entry must know its own index: getChannelLocked() returns config.channel, and callers use
// that value to index the table.
AntChannelInfo freshEntry(int channel)
{
    AntChannelInfo entry;
    entry.config.channel = channel;
    return entry;
}

// Builds the text with the stream operator below so that the queue can be passed to a log call as
// one string.
std::string printed(const std::list<AntClientTransaction>& transactions)
{
    std::ostringstream stream;
    stream << transactions;
    return stream.str();
}

/// The new message `m` makes the queued `q` obsolete.
bool supersedes(const ANTMsg& m, const ANTMsg& q)
{
    const int page = m.byteAt(0);
    // The same page replaces itself, but 0x48 messages must also agree in byte 1: under this test
    // a new 0x48 with byte 1 = 0x32 leaves a queued 0x48 with byte 1 = 0x31 alone.
    if (page == q.byteAt(0) && (page != 0x48 || m.byteAt(1) == q.byteAt(1))) {
        return true;
    }
    // Two messages that each carry a mode cannot both hold, so the newer one wins whatever their
    // pages are. Mode 0 means the message carries none and conflicts with nothing here.
    if (m.mode() != 0 && q.mode() != 0 && m.mode() != q.mode()) {
        return true;
    }
    // One-way rule: a new 0xBC removes a queued 0x46 for the same requested page, while a new 0x46
    // does not remove a queued 0xBC.
    return page == 0xBC && q.byteAt(0) == 0x46 && m.requestedPage() == q.requestedPage();
}

} // namespace

// Both values are printed in hexadecimal: one queued page 0x48 with 10 attempts gives "Q (size 1):
// 48(a) ".
std::ostream& operator<<(std::ostream& stream, const std::list<AntClientTransaction>& transactions)
{
    stream << "Q (size " << transactions.size() << "): ";
    for (const auto& transaction : transactions) {
        stream << fmt::format("{:x}({:x}) ", transaction.msg.byteAt(0), transaction.attempts);
    }
    return stream;
}

ANTChannel::ANTChannel(IANTAdapter& adapter, std::shared_ptr<ANTNetwork> network, std::shared_ptr<Clock> clock)
    : m_adapter(adapter), m_network(std::move(network)), m_timers(std::make_unique<TimerManager>(std::move(clock)))
{
    setMaxChannels(adapter.maxChannels());
}

// Pending timer actions hold a raw `this`, so the timers are stopped before any member goes away.
// No channel is closed here; that is the work of stopActivity().
ANTChannel::~ANTChannel()
{
    logTraceHere("ANTChannel::~ANTChannel()");
    m_timers->shutdown();
}

void ANTChannel::schedule(std::chrono::milliseconds delay, TimerManager::Action action)
{
    m_timers->addTimer(delay, std::move(action));
}

// A negative or unchanged count leaves the table, its queues and its running slots as they are.
void ANTChannel::setMaxChannels(int count)
{
    std::lock_guard guard(m_lock);
    if (count == m_maxChannels || count < 0) {
        return;
    }
    m_maxChannels = count;
    // Slots scheduled for the old table carry the old epoch and end themselves. Otherwise an old
    // chain would go on beside the one started when the new entry opens.
    ++m_tableEpoch;
    m_channelTable.clear();
    for (int channel = 0; channel < count; ++channel) {
        m_channelTable.push_back(freshEntry(channel));
    }
}

int ANTChannel::maxChannels() const
{
    std::lock_guard guard(m_lock);
    return m_maxChannels;
}

bool ANTChannel::inTable(int channel) const
{
    return channel >= 0 && channel < static_cast<int>(m_channelTable.size());
}

// Takes `wanted` if it is free, else searches from the highest index down. With 8 free entries and
// wanted = -1, the first call returns 7 and the next 6, because an entry found by the search is
// marked open at once. Returns -1 when nothing is free.
int ANTChannel::getAvailableChannel(int wanted)
{
    std::lock_guard guard(m_lock);
    if (m_channelTable.empty()) {
        return -1;
    }
    if (inTable(wanted) && m_channelTable[static_cast<std::size_t>(wanted)].status == CHANNEL_FREE) {
        return wanted;
    }
    for (int channel = static_cast<int>(m_channelTable.size()) - 1; channel >= 0; --channel) {
        auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
        if (entry.status == CHANNEL_FREE) {
            entry.status = CHANNEL_OPEN;
            return channel;
        }
    }
    return -1;
}

// The caller holds m_lock. The status has to match as well as the device, because a closed entry
// keeps the configuration of its last device until the next request overwrites it.
int ANTChannel::getChannelLocked(int deviceNumber, int deviceType, ChannelStatus status) const
{
    for (const auto& entry : m_channelTable) {
        if (entry.config.deviceNumber == deviceNumber && entry.status == status &&
            (deviceType == 0 || entry.config.deviceType == deviceType)) {
            return entry.config.channel;
        }
    }
    return -1;
}

int ANTChannel::getChannel(int deviceNumber, int deviceType, ChannelStatus status) const
{
    std::lock_guard guard(m_lock);
    return getChannelLocked(deviceNumber, deviceType, status);
}

// Takes requests until the queue is empty or one has to wait. A request that must wait is put back
// and ends the pass: continuing would dequeue it again at once and spin until a channel or number
// came free.
void ANTChannel::scan()
{
    AntChannelConfig request;
    while (m_requestQueue.try_dequeue(request)) {
        // This is how stopScan() takes effect on searches still queued: they are dropped here
        // instead of being opened.
        if (request.search && !m_scanning.load()) {
            continue;
        }
        // Only a request naming both a number and a type can be compared with existing channels;
        // wildcard requests skip both checks.
        const bool forDevice = request.deviceNumber != 0 && request.deviceType != 0;
        if (forDevice && getChannel(request.deviceNumber, request.deviceType, CHANNEL_OPEN) >= 0) {
            continue;
        }
        // The device's old channel is still being closed, so the new request waits until the
        // closed event has freed it.
        if (forDevice && getChannel(request.deviceNumber, request.deviceType, CHANNEL_CLOSING) >= 0) {
            m_requestQueue.enqueue(request);
            break;
        }
        const int channel = getAvailableChannel(request.channel);
        if (channel < 0) {
            m_requestQueue.enqueue(request);
            break;
        }
        const int number = m_network->setNetworkKey(request.network, channel);
        if (number < 0) {
            {
                // Gives back the entry reserved above. Left open, it would block the channel
                // although the radio was never asked to open it.
                std::lock_guard guard(m_lock);
                if (inTable(channel)) {
                    m_channelTable[static_cast<std::size_t>(channel)].status = CHANNEL_FREE;
                }
            }
            if (number == ANTNetwork::kNoKey) {
                // No setting holds this network's key: no device of it can be heard.
                logWarning("No key for ANT network {}, channel request dropped", request.network);
                continue;
            }
            m_requestQueue.enqueue(request);
            break;
        }
        // Stores the real index in place of the wanted one, which keeps config.channel equal to
        // the entry's position in the table.
        request.channel = channel;
        logInfo("Opening channel {} on {} network and RF {}, device {:02x}-{:04x}", channel,
                m_network->networkName(number), request.rf, request.deviceType, request.deviceNumber);
        {
            // Recorded before the radio is asked: its answer may arrive on its own thread before
            // the call returns, and must find the channel's request.
            std::lock_guard guard(m_lock);
            if (inTable(channel)) {
                auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
                entry.config = request;
                entry.status = CHANNEL_OPEN;
            }
        }
        m_adapter.openChannel(channel, number, request.rf, request.period, request.deviceType, request.deviceNumber, 0);
    }
    // An estimate is enough here, since whoever adds a request also schedules a scan after adding
    // it.
    if (m_requestQueue.size_approx() != 0) {
        schedule(kRetryDelay, [this] { scan(); });
    }
}

// The early return only saves work; scan() checks again, as the channel may open while the request
// waits. The -1 in the request means no preferred channel.
void ANTChannel::openChannel(int network, int rf, int period, int deviceNumber, int deviceType)
{
    if (deviceNumber != 0 && deviceType != 0 && getChannel(deviceNumber, deviceType, CHANNEL_OPEN) >= 0) {
        return;
    }
    logTraceHere("Queueing channel request, dev {:02x}-{:04x}", deviceType, deviceNumber);
    // A network with a fixed frequency overrides the caller's `rf`. The caller's value counts only
    // for ANT_NETWORK_ANTFS or where networkRf() gives 0.
    const int deviceRf = network == ANT_NETWORK_ANTFS || networkRf(network) == 0 ? rf : networkRf(network);
    m_requestQueue.enqueue(AntChannelConfig{-1, network, deviceRf, false, period, deviceNumber, deviceType});
    schedule(kRetryDelay, [this] { scan(); });
}

// Copies the configuration under the lock, then calls the adapter without it. The entry becomes
// free only when channelEvent() receives the closed event; until then it is CLOSING and cannot be
// handed out.
void ANTChannel::closeChannel(int channel)
{
    logTraceHere("ANTChannel::closeChannel({})", channel);
    AntChannelConfig config;
    {
        std::lock_guard guard(m_lock);
        if (!inTable(channel)) {
            return;
        }
        config = m_channelTable[static_cast<std::size_t>(channel)].config;
    }
    m_network->freeNetworkKey(channel);
    m_adapter.closeChannel(channel, config.deviceNumber, config.deviceType);
    std::lock_guard guard(m_lock);
    if (!inTable(channel)) {
        return;
    }
    auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
    // The closed event may already have arrived during the adapter call. The entry is then FREE
    // and must stay so, since no second event would be certain to release it from CLOSING.
    if (entry.status == CHANNEL_OPEN) {
        entry.status = CHANNEL_CLOSING;
    }
    for (auto& transaction : entry.transactions) {
        // Puts each message past the limit of 9 in manageSendQueue(), which discards it instead of
        // sending it.
        transaction.attempts = 10;
    }
}

void ANTChannel::closeChannel(int deviceNumber, int deviceType)
{
    logTraceHere("ANTChannel::closeChannel({:02x}-{:04x})", deviceType, deviceNumber);
    const int channel = getChannel(deviceNumber, deviceType, CHANNEL_OPEN);
    if (channel >= 0) {
        closeChannel(channel);
    }
}

// `channel` is only a preference: if it is taken, scan() uses the highest free one. The template
// configuration is copied, so setting the channel does not alter it.
void ANTChannel::dfuChannel(int channel, bool legacy)
{
    auto config = legacy ? antfsLegacyConfig : antfsSUFConfig;
    config.channel = channel;
    m_requestQueue.enqueue(config);
    schedule(kRetryDelay, [this] { scan(); });
}

void ANTChannel::startScan()
{
    // The flag is set before the searches are queued, because scan() drops a search it meets while
    // the flag is clear. The exchange also keeps a second call from queueing the four searches
    // twice.
    if (m_scanning.exchange(true)) {
        return;
    }
    for (const auto& config : {scanConfigAntPlus, scanConfigVexloPrivate, scanConfigVexloPublic, scanConfigSaris}) {
        m_requestQueue.enqueue(config);
    }
    schedule(std::chrono::milliseconds{0}, [this] { scan(); });
}

// Clears the flag only. Search channels already open are not closed here, but once they close
// channelEvent() no longer requeues them.
void ANTChannel::stopScan()
{
    logDebug("ANTChannel::stopScan()");
    m_scanning.store(false);
}

// Writes the channel into the caller's message and queues a copy for the send slots; nothing goes
// to the radio here. Without an open channel for the device the message is dropped silently.
void ANTChannel::sendMsg(int deviceNumber, int deviceType, ANTMsg& msg)
{
    const int channel = getChannel(deviceNumber, deviceType, CHANNEL_OPEN);
    if (channel < 0) {
        return;
    }
    msg.channel(channel);
    std::lock_guard guard(m_lock);
    if (!inTable(channel)) {
        return;
    }
    auto& queue = m_channelTable[static_cast<std::size_t>(channel)].transactions;
    std::erase_if(queue, [&msg](const AntClientTransaction& queued) { return supersedes(msg, queued.msg); });
    // Messages not yet tried stay at the front in order of arrival, ahead of repeats. With
    // attempts A0 B0 C2, a new D gives A B D C.
    const auto sent = std::find_if(queue.begin(), queue.end(),
                                   [](const AntClientTransaction& queued) { return queued.attempts > 0; });
    queue.insert(sent, AntClientTransaction{0, msg});
    logDebug("Queueing ANT msg {:02x} on channel {}, q: {}", msg.byteAt(0), channel, printed(queue));
}

// Removes the queued 0x46 requests for `page` on each open channel of this device number, whatever
// the device type.
void ANTChannel::cancelRequestMsg(int deviceNumber, int page)
{
    std::lock_guard guard(m_lock);
    for (auto& entry : m_channelTable) {
        if (entry.status == CHANNEL_OPEN && entry.config.deviceNumber == deviceNumber) {
            std::erase_if(entry.transactions, [page](const AntClientTransaction& queued) {
                return queued.msg.pageId() == 0x46 && queued.msg.requestedPage() == page;
            });
        }
    }
}

// Finds and reads the entry under one hold of the lock, so the index cannot go stale in between.
// -1 means either no open channel or nothing sent yet.
int ANTChannel::lastCommandTx(int deviceNumber, int deviceType) const
{
    std::lock_guard guard(m_lock);
    const int channel = getChannelLocked(deviceNumber, deviceType, CHANNEL_OPEN);
    return channel < 0 ? -1 : m_channelTable[static_cast<std::size_t>(channel)].lastCommand;
}

std::vector<int> ANTChannel::getChannelList(int deviceNumber) const
{
    std::lock_guard guard(m_lock);
    std::vector<int> channels;
    for (const auto& entry : m_channelTable) {
        if (entry.status == CHANNEL_OPEN && entry.config.deviceNumber == deviceNumber) {
            channels.push_back(entry.config.channel);
        }
    }
    return channels;
}

// Still gives the last device after the channel has closed, because closing does not clear the
// configuration. 0 means the channel is outside the table.
int ANTChannel::channelDeviceNumber(int channel) const
{
    std::lock_guard guard(m_lock);
    return inTable(channel) ? m_channelTable[static_cast<std::size_t>(channel)].config.deviceNumber : 0;
}

int ANTChannel::channelDeviceType(int channel) const
{
    std::lock_guard guard(m_lock);
    return inTable(channel) ? m_channelTable[static_cast<std::size_t>(channel)].config.deviceType : 0;
}

AntChannelInfo ANTChannel::channelInfo(int channel) const
{
    std::lock_guard guard(m_lock);
    return inTable(channel) ? m_channelTable[static_cast<std::size_t>(channel)] : freshEntry(channel);
}

// Updates the entry under the lock and only notes what has to follow. The follow-up comes after
// the unlock because closeChannel() calls the adapter, which must not happen with the table
// locked.
void ANTChannel::channelEvent(AntEvent event, int channel)
{
    bool closed = false;
    bool requeued = false;
    {
        std::lock_guard guard(m_lock);
        if (!inTable(channel)) {
            return;
        }
        auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
        switch (event) {
        case ANT_EVENT_CHANNEL_OPENED:
            logTraceHere("Channel {} {}", channel, "opened");
            entry.status = CHANNEL_OPEN;
            // Search channels send nothing, so they get no send slots and their counters are not
            // reset.
            if (entry.config.search) {
                break;
            }
            entry.collisions = entry.rxFailures = entry.txFailures = entry.rxCount = entry.txCount = 0;
            entry.burstSequence = 0;
            entry.burstReady = true;
            // The slot chain outlives a close, so a reopened channel still has one. A second chain
            // would double the rate from four slots a second to eight.
            if (!entry.slotsRunning) {
                entry.slotsRunning = true;
                entry.nextSlot = m_timers->clock().now();
                sendMsgEnqueue(channel, m_tableEpoch);
            }
            if (!m_statsStarted.exchange(true)) {
                schedule(std::chrono::milliseconds{0}, [this] { printFailures(); });
            }
            break;
        case ANT_EVENT_CHANNEL_OPEN_FAILED:
        case ANT_EVENT_CHANNEL_CLOSED:
            logTraceHere("Channel {} {}", channel, "closed");
            entry.status = CHANNEL_FREE;
            m_network->freeNetworkKey(channel);
            if (entry.config.search && m_scanning.load()) {
                // The configuration still holds the channel it ran on, so the new search tries
                // that channel first.
                m_requestQueue.enqueue(entry.config);
                requeued = true;
            }
            entry.transactions.clear();
            closed = true;
            break;
        case ANT_EVENT_TX_SUCCESS:
            ++entry.txCount;
            break;
        case ANT_EVENT_TX_FAILED:
            ++entry.txFailures;
            // After a failed transfer the next 0x48 message may take a new sequence number, just
            // as after a started one.
            entry.burstReady = true;
            ++entry.txCount;
            break;
        case ANT_EVENT_RX_FAILED:
            // A failure counts in the total too: 37 messages received and 3 failed are printed as
            // 3/40.
            ++entry.rxFailures;
            ++entry.rxCount;
            break;
        case ANT_EVENT_RX_DATA:
            ++entry.rxCount;
            break;
        case ANT_EVENT_COLLISION:
            ++entry.collisions;
            break;
        case ANT_EVENT_TX_STARTED:
            entry.burstReady = true;
            break;
        default:
            break;
        }
    }
    if (requeued) {
        schedule(kRetryDelay, [this] { scan(); });
    }
    if (closed) {
        closeChannel(channel);
    }
}

// Schedules the next slot one period after the previous deadline, not after the current time, so
// late slots do not add up: from a start at 0 the deadlines are 250, 500 and 750 ms even if the
// first ran at 262. channelEvent() calls this with m_lock held, which needs the recursive mutex.
void ANTChannel::sendMsgEnqueue(int channel, std::uint64_t epoch)
{
    std::lock_guard guard(m_lock);
    if (epoch != m_tableEpoch || !inTable(channel)) {
        return; // the table was rebuilt: this sequence ends
    }
    auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
    entry.nextSlot += kSlotPeriod;
    m_timers->addTimer(entry.nextSlot, [this, channel, epoch] { sendMsgQ(channel, epoch); });
}

// One send slot: picks at most one message under the lock, sends it after the unlock and schedules
// the next slot. The chain goes on when nothing was picked or the channel is closed, ready for
// later messages.
void ANTChannel::sendMsgQ(int channel, std::uint64_t epoch)
{
    ANTMsg message;
    bool picked = false;
    {
        std::lock_guard guard(m_lock);
        picked = epoch == m_tableEpoch && manageSendQueue(channel, message);
    }
    if (picked) {
        logTraceHere("Sending ANT msg {}", message.toString());
        m_adapter.sendMsg(message);
    }
    sendMsgEnqueue(channel, epoch);
}

bool ANTChannel::manageSendQueue(int channel, ANTMsg& out)
{
    std::lock_guard guard(m_lock);
    if (!inTable(channel)) {
        return false;
    }
    auto& entry = m_channelTable[static_cast<std::size_t>(channel)];
    auto& queue = entry.transactions;
    if (entry.status != CHANNEL_OPEN || queue.empty()) {
        return false;
    }
    // Each visited message moves to the back, so the count is fixed beforehand to visit each one
    // at most once per slot.
    const std::size_t steps = queue.size();
    for (std::size_t step = 0; step < steps; ++step) {
        AntClientTransaction front = queue.front();
        queue.pop_front();
        if (front.attempts > 9) {
            continue;
        }
        // A message with priority goes out on each visit, up to 10 times. One without goes out
        // only at odd attempts 1, 3, 5, 7 and 9, so alone in the queue it is sent in slots 2, 4,
        // 6, 8 and 10, then discarded at the eleventh visit.
        const bool picked = front.msg.priority() != 0 || front.attempts % 2 == 1;
        ++front.attempts;
        queue.push_back(front);
        if (!picked) {
            continue;
        }
        // A reference, so that a sequence number given below stays in the queued message. A repeat
        // made while burstReady is false then goes out with the same number.
        auto& sent = queue.back().msg;
        if (sent.byteAt(0) == 0x48) {
            if (entry.burstReady) {
                sent.burstSequenceNumber(entry.burstSequence++);
                entry.burstReady = false;
                entry.lastCommand = 0x48;
            }
        } else {
            entry.lastCommand = sent.byteAt(0);
        }
        out = sent;
        return true;
    }
    return false;
}

// Logs and clears the counters, so each line covers the time since the last report, then schedules
// itself again. Search channels and channels without traffic are left out.
void ANTChannel::printFailures()
{
    {
        std::lock_guard guard(m_lock);
        for (auto& entry : m_channelTable) {
            if (entry.status != CHANNEL_OPEN || entry.config.search ||
                (entry.rxCount == 0 && entry.txCount == 0 && entry.collisions == 0)) {
                continue;
            }
            logInfo("Channel {:02x}-{:04x} rx failures: {}/{}, collisions: {}, tx failures: {}/{}",
                    entry.config.deviceType, entry.config.deviceNumber, entry.rxFailures, entry.rxCount,
                    entry.collisions, entry.txFailures, entry.txCount);
            entry.collisions = entry.rxFailures = entry.txFailures = entry.rxCount = entry.txCount = 0;
        }
    }
    schedule(kStatisticsPeriod, [this] { printFailures(); });
}

int ANTChannel::stopActivity()
{
    // The timers stop first, so that no scan reopens a channel and no slot sends while the
    // channels are being closed.
    m_timers->shutdown();
    const int count = maxChannels();
    for (int channel = 0; channel < count; ++channel) {
        closeChannel(channel);
    }
    return count;
}

// Gives 0 for a device type not listed.
int ANTChannel::getPeriod(int deviceType)
{
    static const std::map<int, int> deviceType2Period{{0x0B, 8182}, {0x11, 8192}, {0x13, 31814}, {0x28, 8100},
                                                      {0x70, 8192}, {0x78, 8070}, {0x79, 8086},  {0x7A, 8102},
                                                      {0x7B, 8118}, {0x98, 8182}};
    const auto found = deviceType2Period.find(deviceType);
    return found == deviceType2Period.end() ? 0 : found->second;
}

// Keeps one configuration per device type, and the first one stays: a later call with another
// network or rf changes nothing. Device number 0 names no single device and is not stored.
void ANTChannel::addConfigToUserPreferences(int deviceNumber, int deviceType, int network, int rf)
{
    if (deviceNumber == 0) {
        return;
    }
    std::lock_guard guard(m_preferencesMutex);
    auto& configs = m_preferences[deviceNumber];
    for (const auto& config : configs) {
        if (config.deviceType == deviceType) {
            return;
        }
    }
    configs.push_back(AntChannelConfig{-1, network, rf, false, getPeriod(deviceType), deviceNumber, deviceType});
}

namespace {
// addUserPreferences() reads these same keys and throws if one is missing, so both must change
// together. The channel is left out because a free one is chosen on restoring.
nlohmann::json configJson(const AntChannelConfig& config)
{
    return {{"devNum", config.deviceNumber},
            {"devType", config.deviceType},
            {"key", config.network},
            {"period", config.period},
            {"rf", config.rf}};
}
} // namespace

nlohmann::json ANTChannel::getUserPreferences(int deviceNumber) const
{
    std::lock_guard guard(m_preferencesMutex);
    const auto found = m_preferences.find(deviceNumber);
    if (found == m_preferences.end() || found->second.empty()) {
        return nullptr;
    }
    auto result = nlohmann::json::array();
    for (const auto& config : found->second) {
        result.push_back(configJson(config));
    }
    return result;
}

void ANTChannel::addUserPreferences(const nlohmann::json& configs)
{
    for (const auto& element : configs) {
        // All five values are read before anything is done, so a bad element has no effect itself.
        // The elements before it stay requested and stored when the exception leaves the loop.
        const int deviceNumber = element.at("devNum").get<int>();
        const int deviceType = element.at("devType").get<int>();
        const int network = element.at("key").get<int>();
        const int period = element.at("period").get<int>();
        const int rf = element.at("rf").get<int>();
        if (getChannel(deviceNumber, deviceType, CHANNEL_OPEN) < 0) {
            openChannel(network, rf, period, deviceNumber, deviceType);
        }
        addConfigToUserPreferences(deviceNumber, deviceType, network, rf);
    }
}

// Appending turns a null `value` into an array; with nothing stored `value` stays as it was.
void ANTChannel::toJson(nlohmann::json& value) const
{
    std::lock_guard guard(m_preferencesMutex);
    for (const auto& [deviceNumber, configs] : m_preferences) {
        for (const auto& config : configs) {
            logDebug("to_json Device {:04x} config {:02x}", deviceNumber, config.deviceType);
            value.push_back(configJson(config));
        }
    }
}

} // namespace VXCommDeviceFramework
