#pragma once

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class UserConfig;

/// A profile that can steer a trainer. Every setter reads what it needs from the configuration
/// store (never null when the device calls it), converts it and sends messages through the
/// device facade; a setter for something the trainer cannot take does nothing.
/// Thread contract: ANT trainers are called on the thread that changed the configuration,
/// Bluetooth LE ones on the device timer thread.
class IDevProfileControllable {
public:
    virtual ~IDevProfileControllable() = default;
    /// The device starts controlling the trainer through this profile.
    virtual void init() = 0;
    virtual void setTargetPower(UserConfig* config) = 0;
    virtual void setBasicResistance(UserConfig* config) = 0;
    virtual void setAerodynamicCoefficent(UserConfig* config) = 0;
    virtual void setRollingCoefficent(UserConfig* config) = 0;
    virtual void setSlope(UserConfig* config) = 0;
    virtual void setWindSpeed(UserConfig* config) = 0;
    virtual void setDraftingFactor(UserConfig* config) = 0;
    virtual void setUserWeight(UserConfig* config) = 0;
    virtual void setBikeWeigth(UserConfig* config) = 0;
    virtual void setWheelDiameter(UserConfig* config) = 0;
    virtual void setGearRatio(UserConfig* config) = 0;
    virtual void setGearNumber(UserConfig* config) = 0;
    /// This Bluetooth LE profile can carry the item to its trainer (false for ANT-only profiles).
    [[nodiscard]] virtual bool canBtleControlConfig(CommsConfigType config) const = 0;
};

} // namespace VXCommDeviceFramework
