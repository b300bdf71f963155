#include "Components/SemaphoreStates.h"

#include "Domain/LocalizationKey.h"

namespace VexloComponents {

std::string_view semaphoreText(SemaphoreStates state) noexcept
{
    switch (state) {
    case SemaphoreStates::success:
        return VexloDomain::LocalizationKey{"SemaphoreDeviceView_allSatisfy"}.key;
    case SemaphoreStates::scanning:
        return VexloDomain::LocalizationKey{"SemaphoreDeviceView_scanning"}.key;
    case SemaphoreStates::warning:
        return VexloDomain::LocalizationKey{"SemaphoreDeviceView_not_allSatisfy"}.key;
    case SemaphoreStates::empty:
        return VexloDomain::LocalizationKey{"SemaphoreDeviceView_empty"}.key;
    case SemaphoreStates::notBluetooth:
        return VexloDomain::LocalizationKey{"SemaphoreDeviceView_not_bluetooth"}.key;
    }
    return VexloDomain::LocalizationKey{"SemaphoreDeviceView_scanning"}.key;
}

std::string_view semaphoreIcon(SemaphoreStates state) noexcept
{
    return state == SemaphoreStates::notBluetooth ? "deviceOff" : "deviceOn";
}

std::string_view semaphoreColor(SemaphoreStates state) noexcept
{
    switch (state) {
    case SemaphoreStates::success:
        return "success";
    case SemaphoreStates::warning:
        return "zone4";
    case SemaphoreStates::empty:
    case SemaphoreStates::notBluetooth:
        return "error";
    case SemaphoreStates::scanning:
        return "primary";
    }
    return "primary";
}

std::string_view semaphoreTextColor(SemaphoreStates state) noexcept
{
    switch (state) {
    case SemaphoreStates::success:
    case SemaphoreStates::empty:
    case SemaphoreStates::notBluetooth:
        return "white";
    case SemaphoreStates::scanning:
    case SemaphoreStates::warning:
        return "secondary";
    }
    return "secondary";
}

} // namespace VexloComponents
