#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <VXCommDeviceFramework/AntNetworkKeys.h>
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/ILoggerDelegate.h>
#include <VXCommDeviceFramework/MakerSecrets.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>

namespace VXCommDeviceFramework {

class IDeviceManager;
class IOsWrapper;
class IProtocol;

/// Makes the protocol stack for a protocol id from the platform wrapper and the device registry;
/// null when there is no stack for it.
using ProtocolStackFactory = std::function<std::unique_ptr<IProtocol>(CommsProtocolId, IOsWrapper&, IDeviceManager&)>;

/// Makes the platform wrapper (the radio adapters' factory).
using OsWrapperFactory = std::function<std::unique_ptr<IOsWrapper>()>;

/// What a facade is built from. Every member may be left empty for the real platform.
struct VXCOMMDEVICEFRAMEWORK_EXPORT VXCommDeviceOptions {
    /// Time for every wait and time stamp of the library; null: the steady clock.
    std::shared_ptr<Clock> clock;
    /// Null: the platform's wrapper.
    OsWrapperFactory makeOsWrapper;
    /// Null: the library's own stacks.
    ProtocolStackFactory makeProtocolStack;
    /// Pause between two passes of the worker over the stacks.
    std::chrono::milliseconds workerPeriod{100};
    /// The maker's protocol values (deployment settings); empty: the commands needing them are
    /// unavailable.
    MakerSecrets makerSecrets;
    /// ANT network keys (deployment settings); empty: the radio's own test values for the
    /// simulated radio, else ANT is unavailable. Used by the library's own ANT stack.
    AntNetworkKeys antNetworkKeys;
    /// Receives the library's lines whenever no delegate of `setLogDelegate`/`setLogCallback` is
    /// set, from the first line logged while the facade is built to the last one logged while it
    /// is destroyed, on the thread that logged (see `ILoggerDelegate`); null: standard error.
    std::shared_ptr<ILoggerDelegate> logDelegate;
};

} // namespace VXCommDeviceFramework
