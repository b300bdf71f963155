#include "Components/PlatformAlert.h"

#include <utility>

#include "Domain/LocalizationKey.h"

namespace VexloComponents {

PlatformAlert PlatformAlert::make(std::string title, std::string message, std::optional<AlertButton> primaryButton,
                                  std::optional<AlertButton> secondaryButton)
{
    PlatformAlert alert{std::move(title), std::move(message), {}, {}};
    if (!primaryButton) {
        // The default button only closes; a secondary button without a primary one is not shown.
        alert.buttons.push_back(AlertButton{std::string(VexloDomain::LocalizationKey{"Ok"}.key), {}, {}});
        return alert;
    }
    alert.buttons.push_back(std::move(*primaryButton));
    if (secondaryButton) {
        alert.buttons.push_back(std::move(*secondaryButton));
    }
    return alert;
}

} // namespace VexloComponents
