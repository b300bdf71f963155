#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "Domain/Deployment.h"
#include "VexloApiUser/ServiceAccount.h"

namespace Foundation {
class UserDefaults;
}

namespace VexloDomain {

/// The server environments. Their hosts and client identifiers are deployment values (see
/// Deployment): production's API and identity addresses under "environments.production", the
/// test environments' addresses made from production's by appending "-staging" or "-lab" to the
/// first host label, localhost's under "environments.localhost". `webHost` and `clientId` are
/// staging's for lab and production's for localhost unless localhost sets its own.
enum class EndPoints { production, staging, lab, localhost };

/// Choosing the environment and reading its values.
/// Thread contract: any thread (user defaults and deployments are safe to share).
namespace EndPointsValues {

/// The environment in force: the text under "ENVIRONMENT_SELECTED" (the environment variable of
/// that name when set, else the user default) read exactly: "STAGING", "LAB", "LOCALHOST";
/// anything else, absence included, is production. Read anew at every call.
EndPoints current(const Foundation::UserDefaults& defaults, const std::optional<std::string>& environmentVariable);
/// The same from the standard user defaults and this process's environment.
EndPoints current();

/// Stores the environment in force's identity address under "k_BASE_URL_KEY_CLOAK" and its API
/// address under "k_BASE_URL". With a value missing nothing is stored and the error says which.
std::expected<void, DeploymentError> saveBaseURLs(Foundation::UserDefaults& defaults, EndPoints environment,
                                                  const Deployment& deployment);
/// The same for current() in the standard user defaults and deployment.
std::expected<void, DeploymentError> saveBaseURLs();

/// The API address, without a trailing slash.
std::expected<std::string, DeploymentError> apiBaseURL(EndPoints environment, const Deployment& deployment);
/// The identity server's address, ending in a slash.
std::expected<std::string, DeploymentError> identityBaseURL(EndPoints environment, const Deployment& deployment);
/// "vexlofitness" for production and localhost, "divuruvadiroRuruv" for staging and lab.
std::string appName(EndPoints environment);
std::expected<std::string, DeploymentError> webHost(EndPoints environment, const Deployment& deployment);
std::expected<std::int64_t, DeploymentError> clientId(EndPoints environment, const Deployment& deployment);
/// The external network's authorisation host ("networkAuthorizationHost", as localhost's local
/// service plays the network); none when the deployment names none (the network's own then).
std::optional<std::string> networkAuthorizationHost(EndPoints environment, const Deployment& deployment);
/// The identity server's service account, under which password reminders are sent:
/// "serviceAccountUsername" and "serviceAccountPassword". A secret, so never built in: without
/// both the reminder is not available.
std::expected<VexloApiUser::ServiceAccount, DeploymentError> serviceAccount(EndPoints environment,
                                                                            const Deployment& deployment);
/// The identity realm's public key, against which access tokens are checked: "identityPublicKey",
/// base-64 DER (or PEM). Not a secret, but the deployment's own: without it no sign-in verifies.
std::expected<std::string, DeploymentError> identityPublicKey(EndPoints environment, const Deployment& deployment);
/// The sign-in entry screen's intro video, "introVideoURL": https, or http only to loopback.
std::expected<std::string, DeploymentError> introVideoURL(EndPoints environment, const Deployment& deployment);
/// The account-deletion page (the same for every environment): "deleteAccountURL".
std::expected<std::string, DeploymentError> deleteAccountURL(const Deployment& deployment);

} // namespace EndPointsValues

} // namespace VexloDomain
