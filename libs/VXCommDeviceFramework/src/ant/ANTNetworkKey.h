#pragma once

#include <string>

#include <VXCommDeviceFramework/AntNetworkKeys.h>

namespace VXCommDeviceFramework {

/// The ANT networks the library knows. `ANT_NETWORK_NONE` marks a channel entry with no network.
enum AntNetworks : int {
    ANT_NETWORK_ANTPLUS = 0,
    ANT_NETWORK_VEXLO_PRIVATE = 1,
    ANT_NETWORK_VEXLO_PUBLIC = 2,
    ANT_NETWORK_ELITE = 3,
    ANT_NETWORK_SARIS = 4,
    ANT_NETWORK_ANTFS = 5,
    ANT_NETWORK_NONE = 6,
};

/// The RF value of a network's device and search channels (2400 + rf MHz); 0 for the ANT-FS
/// network (set per update channel) and unknown values.
[[nodiscard]] int networkRf(int network);

/// One network's display name and key, the key taken from the settings (absent when not set;
/// the public key is all zeros). A value type.
/// Thread contract: none of its own; immutable after construction.
class ANTNetworkKey {
public:
    ANTNetworkKey(int network, const AntNetworkKeys& keys);

    [[nodiscard]] int network() const { return m_network; }
    [[nodiscard]] std::string name() const { return m_name; }
    /// The 8-byte key; null for an unknown network or a key not set.
    [[nodiscard]] const AntNetworkKeys::Key* get() const { return m_key ? &*m_key : nullptr; }
    /// The 16-byte key where the network has one and it is set; else null.
    [[nodiscard]] const AntNetworkKeys::LongKey* getLong() const { return m_longKey ? &*m_longKey : nullptr; }

private:
    int m_network;
    std::string m_name;
    std::optional<AntNetworkKeys::Key> m_key;
    std::optional<AntNetworkKeys::LongKey> m_longKey;
};

} // namespace VXCommDeviceFramework
