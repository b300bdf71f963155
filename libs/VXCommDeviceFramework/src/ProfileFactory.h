#pragma once

#include <memory>

#include "BtleProfileId.h"
#include "IANTProfile.h"
#include "IBTLEProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Where a device gets its profiles from. The library's own is `DevProfileFactory::standard()`;
/// tests hand a device helper another one.
/// Thread contract: called on any device thread; implementations keep no mutable state.
class ProfileFactory {
public:
    virtual ~ProfileFactory() = default;
    /// The profile of an ANT device type (for FE-C trainers chosen by manufacturer), or null.
    [[nodiscard]] virtual std::unique_ptr<IANTProfile> createAntProfile(int deviceType, ANTDevice* facade,
                                                                        int manufacturer) const = 0;
    /// The profile of a Bluetooth LE kind, or null.
    [[nodiscard]] virtual std::unique_ptr<IBTLEProfile> createBtleProfile(BtleProfileId kind,
                                                                          ANTDevice* facade) const = 0;
};

} // namespace VXCommDeviceFramework
