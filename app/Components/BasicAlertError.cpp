/*
 * Turns raw numbers and HTTP client failures into a generic alert case, and supplies the texts and
 * the single button shown for it. Texts leave here as string-table keys, not as translated words.
 * The two conversions fall back differently: an unknown number gives no case at all, an unlisted
 * client failure gives the generic one.
 */
#include "Components/BasicAlertError.h"

#include "Domain/LocalizationKey.h"

namespace VexloComponents {

using VexloDomain::LocalizationKey;

std::optional<BasicAlertError> basicAlertError(int rawValue) noexcept
{
    // The accepted values have a gap: 2 and 3 give nothing, just as a negative number does.
    switch (rawValue) {
    case 0:
        return BasicAlertError::genericError;
    case 1:
        return BasicAlertError::noReachability;
    case 4:
        return BasicAlertError::noLocation;
    default:
        return std::nullopt;
    }
}

BasicAlertError basicAlertError(const VexloHttpFetcher::ClientError& error) noexcept
{
    return error.kind() == VexloHttpFetcher::ClientError::Case::noReachability ? BasicAlertError::noReachability
                                                                               : BasicAlertError::genericError;
}

Foundation::Uuid AlertsBuilder<BasicAlertError>::id(BasicAlertError /*error*/)
{
    // With a fresh identity each time, `AlertTypeTwo` treats the same case published twice as a
    // new alert and replaces the content instead of skipping it.
    return Foundation::Uuid::random();
}

std::string AlertsBuilder<BasicAlertError>::title(BasicAlertError /*error*/)
{
    return std::string(LocalizationKey{"Ups!"}.key);
}

std::string AlertsBuilder<BasicAlertError>::message(BasicAlertError error)
{
    switch (error) {
    case BasicAlertError::noReachability:
        return std::string(LocalizationKey{"connection.error.message"}.key);
    case BasicAlertError::noLocation:
        return std::string(LocalizationKey{"location.disabled.info.alert"}.key);
    case BasicAlertError::genericError:
        // Leaves the switch rather than returning, so the function still ends in a return for a
        // value outside the enumerators.
        break;
    }
    return std::string(LocalizationKey{"error_unknown"}.key);
}

std::optional<AlertButton> AlertsBuilder<BasicAlertError>::primaryButton(BasicAlertError /*error*/)
{
    // Built afresh at every reading; the action does nothing, so "Ok!" only closes the alert.
    return AlertButton{std::string(LocalizationKey{"Ok!"}.key), AlertButton::Role::defaultRole, [] {}};
}

std::optional<AlertButton> AlertsBuilder<BasicAlertError>::secondaryButton(BasicAlertError /*error*/)
{
    return std::nullopt;
}

} // namespace VexloComponents
