#pragma once

#include "ANTNetworkKey.h"

namespace VXCommDeviceFramework {

/// A channel request or a stored channel configuration.
struct AntChannelConfig {
    /// Wanted channel; -1: any. The channel used once the request is served.
    int channel = -1;
    int network = ANT_NETWORK_NONE;
    /// Radio frequency is 2400 + rf MHz.
    int rf = 0;
    /// A wildcard search channel of a scan.
    bool search = false;
    /// In 1/32768 s; 0 for search and update channels.
    int period = 0;
    /// 0 is the wildcard.
    int deviceNumber = 0;
    /// 0 is the wildcard.
    int deviceType = 0;
};

inline constexpr AntChannelConfig scanConfigAntPlus{2, ANT_NETWORK_ANTPLUS, 57, true, 0, 0, 0};
inline constexpr AntChannelConfig scanConfigVexloPrivate{0, ANT_NETWORK_VEXLO_PRIVATE, 40, true, 0, 0, 0};
inline constexpr AntChannelConfig scanConfigVexloPublic{1, ANT_NETWORK_VEXLO_PUBLIC, 40, true, 0, 0, 0};
inline constexpr AntChannelConfig scanConfigSaris{4, ANT_NETWORK_SARIS, 53, true, 0, 0, 0};
inline constexpr AntChannelConfig antfsLegacyConfig{5, ANT_NETWORK_ANTFS, 124, false, 0, 0, 0};
inline constexpr AntChannelConfig antfsSUFConfig{5, ANT_NETWORK_ANTFS, 75, false, 0, 0, 0};

} // namespace VXCommDeviceFramework
