#pragma once

#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"

namespace VexloContainers {

/// Why a version check failed.
struct VersionCheckError {
    std::string description;
};

/// Asks whether the installed version must be updated (`VersionCheck`, over the settings'
/// service, in the program; a scripted one in tests).
/// Thread contract: the main thread; the answer may come on any thread.
class ControlOfVersionService {
public:
    virtual ~ControlOfVersionService() = default;
    /// None when no request can be formed; otherwise one answer: true when an update is required.
    [[nodiscard]] virtual std::optional<Reactive::AnyPublisher<bool, VersionCheckError>>
    checkVersion(const std::string& installedVersion) = 0;

protected:
    ControlOfVersionService() = default;
    ControlOfVersionService(const ControlOfVersionService&) = default;
    ControlOfVersionService& operator=(const ControlOfVersionService&) = default;
};

} // namespace VexloContainers
