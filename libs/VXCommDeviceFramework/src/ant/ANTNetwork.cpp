/*
 * Shares the radio's limited network numbers among the ANT networks in use. Each number remembers
 * the network whose key was loaded into it and the channels using it. setNetworkKey() joins a
 * channel to a number, loading a key only when its network has none yet, and freeNetworkKey()
 * takes the channel out again.
 */
#include "ANTNetwork.h"

#include "IANTAdapter.h"

namespace VXCommDeviceFramework {

ANTNetwork::ANTNetwork(IANTAdapter& adapter, const AntNetworkKeys& keys) : m_adapter(adapter)
{
    // key() and networkName() use the network as an index into m_keys, so the keys are added in
    // enum order without gaps.
    for (int network = ANT_NETWORK_ANTPLUS; network <= ANT_NETWORK_ANTFS; ++network) {
        m_keys.emplace_back(network, keys);
    }
}

void ANTNetwork::setMaxNetworks(int count)
{
    std::lock_guard guard(m_mutex);
    if (count == m_maxNetworks || count < 0) {
        return;
    }
    m_maxNetworks = count;
    // Forgets all loaded keys and channel users, so each network has its key loaded again on its
    // next request.
    m_numbers.assign(static_cast<std::size_t>(count), NetworkNumber{});
}

int ANTNetwork::maxNetworks() const
{
    std::lock_guard guard(m_mutex);
    return m_maxNetworks;
}

// Example: channel 7 on network A loads A's key into number 0, channel 6 on A joins number 0
// without loading, and a channel on network B gets number 1. Returns kNoKey when the network has
// no key, and -1 when each number is in use by another network.
int ANTNetwork::setNetworkKey(int network, int channel)
{
    if (!hasKey(network)) {
        return kNoKey;
    }
    int number = networkKeyAssigned(network);
    if (number < 0) {
        number = networkNumberAvailable();
        if (number < 0) {
            return -1;
        }
        // Called without m_mutex held; the size is checked again afterwards because the table may
        // have been resized meanwhile.
        m_adapter.setNetworkKey(network, number, *key(network).get());
        std::lock_guard guard(m_mutex);
        if (number < static_cast<int>(m_numbers.size())) {
            m_numbers[static_cast<std::size_t>(number)].network = network;
        }
    }
    addChannel(number, channel);
    return number;
}

int ANTNetwork::networkKeyAssignedLocked(int network) const
{
    for (std::size_t number = 0; number < m_numbers.size(); ++number) {
        if (m_numbers[number].network == network) {
            return static_cast<int>(number);
        }
    }
    return -1;
}

int ANTNetwork::networkNumberAvailableLocked() const
{
    for (std::size_t number = 0; number < m_numbers.size(); ++number) {
        // A number without channels counts as available even if a key was loaded into it; the next
        // network simply replaces that key.
        if (m_numbers[number].channels.empty()) {
            return static_cast<int>(number);
        }
    }
    return -1;
}

int ANTNetwork::networkKeyAssigned(int network) const
{
    std::lock_guard guard(m_mutex);
    return networkKeyAssignedLocked(network);
}

int ANTNetwork::networkNumberAvailable() const
{
    std::lock_guard guard(m_mutex);
    return networkNumberAvailableLocked();
}

void ANTNetwork::addChannel(int number, int channel)
{
    std::lock_guard guard(m_mutex);
    if (number >= 0 && number < static_cast<int>(m_numbers.size())) {
        m_numbers[static_cast<std::size_t>(number)].channels.insert(channel);
    }
}

// Removes only the channel and keeps the number's network, so the same network can return without
// loading its key again. Repeating the call for a channel already removed changes nothing.
void ANTNetwork::freeNetworkKey(int channel)
{
    std::lock_guard guard(m_mutex);
    for (auto& number : m_numbers) {
        number.channels.erase(channel);
    }
}

int ANTNetwork::numAvailableNetworks() const
{
    std::lock_guard guard(m_mutex);
    int count = 0;
    for (const auto& number : m_numbers) {
        count += number.channels.empty() ? 1 : 0;
    }
    return count;
}

// Takes a network number, not a network. m_keys is filled only in the constructor, so it is read
// without the lock.
std::string ANTNetwork::networkName(int number) const
{
    int network = -1;
    {
        std::lock_guard guard(m_mutex);
        if (number >= 0 && number < static_cast<int>(m_numbers.size())) {
            network = m_numbers[static_cast<std::size_t>(number)].network;
        }
    }
    if (network < 0 || network >= static_cast<int>(m_keys.size())) {
        return "Not assigned";
    }
    return m_keys[static_cast<std::size_t>(network)].name();
}

int ANTNetwork::getNetwork(int channel) const
{
    std::lock_guard guard(m_mutex);
    for (const auto& number : m_numbers) {
        if (number.channels.contains(channel)) {
            return number.network;
        }
    }
    return -1;
}

const ANTNetworkKey& ANTNetwork::key(int network) const
{
    // Static, so the returned reference stays valid after the call for a network outside the
    // table.
    static const ANTNetworkKey invalid(-1, AntNetworkKeys{});
    if (network < 0 || network >= static_cast<int>(m_keys.size())) {
        return invalid;
    }
    return m_keys[static_cast<std::size_t>(network)];
}

bool ANTNetwork::hasKey(int network) const
{
    return key(network).get() != nullptr;
}

} // namespace VXCommDeviceFramework
