#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ANTNetworkKey.h"

namespace VXCommDeviceFramework {

class IANTAdapter;

/// The radio's network numbers and the networks lent to channels: a key is loaded into a number
/// only when that number changes network; channels of one network share one number.
/// Thread contract: every operation may be called from any thread; each is atomic on the table.
class ANTNetwork {
public:
    /// Returned by `setNetworkKey` for a network whose key is not set.
    static constexpr int kNoKey = -2;

    /// `adapter` is not owned and outlives the table.
    ANTNetwork(IANTAdapter& adapter, const AntNetworkKeys& keys);

    /// Rebuilds the table (losing every assignment) when the count differs.
    void setMaxNetworks(int count);
    [[nodiscard]] int maxNetworks() const;
    /// Lends a network number for `network` to `channel`: the one already holding that network,
    /// else the lowest number without channels (loading the key). -1 when none is free,
    /// `kNoKey` when the network's key is not set.
    [[nodiscard]] int setNetworkKey(int network, int channel);
    [[nodiscard]] int networkKeyAssigned(int network) const;
    [[nodiscard]] int networkNumberAvailable() const;
    void addChannel(int number, int channel);
    /// The channel leaves every number; the numbers keep their networks.
    void freeNetworkKey(int channel);
    [[nodiscard]] int numAvailableNetworks() const;
    /// "Not assigned" for a number holding no network or outside the table.
    [[nodiscard]] std::string networkName(int number) const;
    /// The network of the lowest number used by `channel`; -1 if none.
    [[nodiscard]] int getNetwork(int channel) const;
    [[nodiscard]] const ANTNetworkKey& key(int network) const;
    [[nodiscard]] bool hasKey(int network) const;

private:
    struct NetworkNumber {
        int network = -1;
        std::set<int> channels;
    };

    [[nodiscard]] int networkKeyAssignedLocked(int network) const;
    [[nodiscard]] int networkNumberAvailableLocked() const;

    int m_maxNetworks = 0; // guarded by m_mutex
    std::vector<ANTNetworkKey> m_keys;
    std::vector<NetworkNumber> m_numbers; // guarded by m_mutex
    mutable std::mutex m_mutex;
    IANTAdapter& m_adapter;
};

} // namespace VXCommDeviceFramework
