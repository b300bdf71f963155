/*
 * Words a profile failure and picks out the ones that mean an invalid session, reading the
 * optional payload that goes with each kind and coping with its absence.
 */
#include "Domain/ProfileError.h"

#include "VexloHttpFetcher/HTTPError.h"

namespace VexloDomain {

bool ProfileError::isAuthenticationFailure() const
{
    if (!api) {
        return false;
    }
    // The cast gives null when the error is not an HTTP status error, so such a failure does not
    // count as an authentication failure.
    const auto* status = api->as<VexloHttpFetcher::HTTPError>();
    return status != nullptr && (status->statusCode() == 401 || status->statusCode() == 403);
}

std::string ProfileError::description() const
{
    switch (kind) {
    case Kind::api:
        return api ? api->localizedDescription() : "the user service failed";
    case Kind::store:
        return store ? "the store failed: " + store->message : "the store failed";
    case Kind::mapping:
        return mapping ? "the profile does not fit: " + mapping->description() : "the profile does not fit";
    case Kind::missingCredentials:
        return "no signed-in rider with tokens";
    case Kind::keychain:
        return "the renewed tokens could not be kept: " + keychain.value_or("the keychain refused them");
    case Kind::timedOut:
        // Leaves the switch for the final return, which also covers a value outside the
        // enumerators.
        break;
    }
    return "the user service did not answer in time";
}

} // namespace VexloDomain
