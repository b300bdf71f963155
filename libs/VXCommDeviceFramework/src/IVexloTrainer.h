#pragma once

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

/// The maker's own trainer commands, offered by the maker's private trainer profile besides its
/// controllable side. The device reaches them through its ANT trainer profile.
/// Thread contract: as `IDevProfileControllable`.
class IVexloTrainer {
public:
    virtual ~IVexloTrainer() = default;
    virtual void sendVexloCommand(VexloCommand command) = 0;
    virtual void setMaxPowerConfig(float power, int divisions) = 0;
};

} // namespace VXCommDeviceFramework
