/*
 * Turns network path updates into a published status on the main scheduler, and converts statuses
 * to and from their text names. The source's callback only forwards; the status is computed and
 * assigned in the scheduled step.
 */
#include "Domain/Monitor.h"

#include <array>

#include "Dispatch/Scheduler.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"

namespace VexloDomain {

namespace {
// The order must match the enumerators of NetworkStatus, because both conversions use the position
// as the enum value.
constexpr std::array<std::string_view, 5> rawValues{"connected", "disconnected", "cellularDenied", "wifiDenied",
                                                    "localNetworkDenied"};
}

std::string_view rawValue(NetworkStatus status) noexcept
{
    return rawValues.at(static_cast<std::size_t>(status));
}

// The match is exact and case-sensitive, and an unknown name gives none.
std::optional<NetworkStatus> networkStatus(std::string_view raw) noexcept
{
    for (std::size_t index = 0; index < rawValues.size(); ++index) {
        if (rawValues[index] == raw) {
            return static_cast<NetworkStatus>(index);
        }
    }
    return std::nullopt;
}

Monitor::Monitor(std::unique_ptr<NetworkPathSource> source, Dispatch::Scheduler& main)
    : m_source(std::move(source)), m_main(main)
{}

void Monitor::start()
{
    // The weak pointer needs a shared_ptr owner, which does not exist yet during construction,
    // hence a separate start().
    m_source->start([weak = weak_from_this(), &main = m_main](const NetworkPath& path) {
        if (weak.expired()) {
            return;
        }
        // The monitor may go away while the step is queued, so whileAlive checks again there.
        main.schedule(Reactive::whileAlive(weak, [path](Monitor& self) {
            if (path.satisfied) {
                LogCentral::Logger::debug("We're connected!", __FILE__, "startMonitoring",
                                          LogCentral::GenericLogIdentifier);
            }
            self.status = statusFor(path);
        }));
    });
}

NetworkStatus Monitor::statusFor(const NetworkPath& path)
{
    // A satisfied path is connected whatever reason it carries.
    if (path.satisfied) {
        return NetworkStatus::connected;
    }
    switch (path.unsatisfiedReason) {
    case NetworkPath::UnsatisfiedReason::cellularDenied:
        return NetworkStatus::cellularDenied;
    case NetworkPath::UnsatisfiedReason::wifiDenied:
        return NetworkStatus::wifiDenied;
    default:
        return NetworkStatus::disconnected;
    }
}

} // namespace VexloDomain
