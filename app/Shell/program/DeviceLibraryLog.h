#pragma once

#include <string>

#include "VXCommDeviceFramework/ILoggerDelegate.h"

namespace VexloShell {

/// The device library's standing log: every line it logs while no other delegate is set (while
/// it is built, before the device manager takes its lines, and while it is destroyed) goes
/// straight to the program's logger under the device identifier, so the log file holds the
/// library's first and last lines. Thread contract: any thread, synchronously (a line logged
/// while the program ends has no later turn to wait for).
class DeviceLibraryLog final : public VXCommDeviceFramework::ILoggerDelegate {
public:
    void writeLog(int level, const std::string& text) override;
};

} // namespace VexloShell
