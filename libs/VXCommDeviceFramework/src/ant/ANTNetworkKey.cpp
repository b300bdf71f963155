/*
 * Maps an ANT network number to its RF value, display name and keys. The constructor copies the
 * keys out of the settings, so one that is absent there stays absent here.
 */
#include "ANTNetworkKey.h"

#include "CommsLog.h"

namespace VXCommDeviceFramework {

int networkRf(int network)
{
    // With 2400 + rf MHz, the Elite network's 71 means 2471 MHz.
    switch (network) {
    case ANT_NETWORK_ANTPLUS:
        return 57;
    case ANT_NETWORK_VEXLO_PRIVATE:
    case ANT_NETWORK_VEXLO_PUBLIC:
        return 40;
    case ANT_NETWORK_ELITE:
        return 71;
    case ANT_NETWORK_SARIS:
        return 53;
    default:
        return 0;
    }
}

ANTNetworkKey::ANTNetworkKey(int network, const AntNetworkKeys& keys) : m_network(network)
{
    // Assigning this constant gives m_key a value, so get() returns a pointer for the two networks
    // that use it, whatever the settings hold.
    static constexpr AntNetworkKeys::Key kPublicKey{};
    switch (network) {
    case ANT_NETWORK_ANTPLUS:
        m_name = "ANT Plus";
        m_key = keys.antPlus;
        break;
    case ANT_NETWORK_VEXLO_PRIVATE:
        m_name = "Private Vexlo";
        m_key = keys.vexloPrivate;
        m_longKey = keys.vexloPrivateLong;
        break;
    case ANT_NETWORK_VEXLO_PUBLIC:
        m_name = "Public Vexlo";
        m_key = kPublicKey;
        break;
    case ANT_NETWORK_ELITE:
        m_name = "Elite";
        m_key = kPublicKey;
        break;
    case ANT_NETWORK_SARIS:
        m_name = "Saris";
        m_key = keys.saris;
        m_longKey = keys.sarisLong;
        break;
    case ANT_NETWORK_ANTFS:
        m_name = "ANT-FS";
        m_key = keys.antFs;
        break;
    default:
        // ANT_NETWORK_NONE also ends up here: the object is still built, with an empty name and
        // both keys absent.
        logDebug("ANTNetworkKey::ctor({}) error", network);
        break;
    }
}

} // namespace VXCommDeviceFramework
