/*
 * Picks the server environment from a setting and turns it into addresses, identifiers and
 * credentials read from the deployment. Values are looked up under a key built from the
 * environment's section and the value's name, except the account-deletion page, which has one key
 * for all. Some values fall back to a related environment's section, and the test environments'
 * base addresses are derived from production's. Failures come back as deployment errors rather
 * than exceptions, and the getters keep no state, so a changed selection shows at the next call.
 */
#include "Domain/EndPoints.h"

#include <cstdlib>

#include "Domain/DownloadImage.h"
#include "Foundation/Url.h"
#include "Foundation/UserDefaults.h"

namespace VexloDomain::EndPointsValues {

namespace {

// One name serves both as the environment variable and as the user default's key.
constexpr std::string_view environmentKey = "ENVIRONMENT_SELECTED";

std::string_view sectionName(EndPoints environment)
{
    switch (environment) {
    case EndPoints::staging:
        return "staging";
    case EndPoints::lab:
        return "lab";
    case EndPoints::localhost:
        return "localhost";
    // Production leaves the switch and shares the final return, which also covers a value outside
    // the enumeration.
    case EndPoints::production:
        break;
    }
    return "production";
}

// For lab and "clientId" this gives "environments.lab.clientId".
std::string key(EndPoints environment, std::string_view value)
{
    return "environments." + std::string(sectionName(environment)) + "." + std::string(value);
}

/// A value of `environment`, else of the environment it shares values with.
template <class Read>
auto shared(EndPoints environment, std::string_view value, Read read)
{
    // Only a missing value leads to the fallback; one that is present but unreadable is returned
    // as an error, so a mistake in the environment's own section is not hidden by the other's
    // value. Production and staging have nothing to fall back to.
    auto own = read(key(environment, value));
    if (own || environment == EndPoints::production || environment == EndPoints::staging ||
        own.error().reason != DeploymentError::Reason::missingValue) {
        return own;
    }
    // Lab reads staging's section and localhost reads production's. This is a single step: if that
    // value is missing too, the error returned is that of the second key, and lab does not go on
    // to production.
    return read(key(environment == EndPoints::lab ? EndPoints::staging : EndPoints::production, value));
}

/// A production address moved to a test environment: "-<word>" appended to its first host label.
std::expected<std::string, DeploymentError> testAddress(std::string_view value, std::string_view word,
                                                        const Deployment& deployment)
{
    const auto productionKey = key(EndPoints::production, value);
    auto production = deployment.text(productionKey);
    if (!production) {
        return production;
    }
    auto url = Foundation::Url::parse(*production);
    const auto host = url ? url->host() : std::string();
    const auto hostStart = production->find(host);
    // The empty host needs its own test, because searching for an empty text succeeds at position
    // 0 and the word would land in the scheme. The search can also fail if the parsed host is
    // spelled differently from the original text.
    if (!url || host.empty() || hostStart == std::string::npos) {
        return std::unexpected(DeploymentError{DeploymentError::Reason::invalidValue, productionKey,
                                               deployment.source(), "not an address with a host name"});
    }
    const auto labelEnd = host.find('.');
    auto address = *production;
    // Inserting into a copy of the original text leaves scheme, port, path and query as they were.
    // A host without a dot gets the word at its end.
    address.insert(hostStart + (labelEnd == std::string::npos ? host.size() : labelEnd), std::string("-").append(word));
    return address;
}

std::expected<std::string, DeploymentError> address(EndPoints environment, std::string_view value,
                                                    const Deployment& deployment)
{
    // Staging and lab never read these addresses from their own sections, so an entry there has no
    // effect; production and localhost read theirs directly.
    switch (environment) {
    case EndPoints::staging:
        return testAddress(value, "staging", deployment);
    case EndPoints::lab:
        return testAddress(value, "lab", deployment);
    case EndPoints::production:
    case EndPoints::localhost:
        break;
    }
    return deployment.text(key(environment, value));
}

} // namespace

EndPoints current(const Foundation::UserDefaults& defaults, const std::optional<std::string>& environmentVariable)
{
    std::string selected;
    // The variable wins whenever it is set, even with a text that is not recognised: the stored
    // default is then not consulted and the result is production. The comparisons are
    // case-sensitive, so "staging" also means production.
    if (environmentVariable) {
        selected = *environmentVariable;
    } else if (auto stored = defaults.string(environmentKey)) {
        selected = *stored;
    }
    if (selected == "STAGING") {
        return EndPoints::staging;
    }
    if (selected == "LAB") {
        return EndPoints::lab;
    }
    if (selected == "LOCALHOST") {
        return EndPoints::localhost;
    }
    return EndPoints::production;
}

EndPoints current()
{
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary.
    // Null means the variable is unset, which lets the stored default decide.
    const char* variable = std::getenv(std::string(environmentKey).c_str());
    return current(*Foundation::UserDefaults::standard(),
                   variable != nullptr ? std::optional<std::string>(variable) : std::nullopt);
}

std::expected<void, DeploymentError> saveBaseURLs(Foundation::UserDefaults& defaults, EndPoints environment,
                                                  const Deployment& deployment)
{
    // Both addresses are resolved before either is stored, so an error cannot leave the identity
    // address of one environment beside the API address of another.
    auto identity = identityBaseURL(environment, deployment);
    if (!identity) {
        return std::unexpected(std::move(identity.error()));
    }
    auto api = apiBaseURL(environment, deployment);
    if (!api) {
        return std::unexpected(std::move(api.error()));
    }
    (void)defaults.set("k_BASE_URL_KEY_CLOAK", *identity);
    (void)defaults.set("k_BASE_URL", *api);
    return {};
}

std::expected<void, DeploymentError> saveBaseURLs()
{
    return saveBaseURLs(*Foundation::UserDefaults::standard(), current(), Deployment::standard());
}

std::expected<std::string, DeploymentError> apiBaseURL(EndPoints environment, const Deployment& deployment)
{
    auto value = address(environment, "apiBaseURL", deployment);
    while (value && !value->empty() && value->back() == '/') {
        value->pop_back();
    }
    return value;
}

std::expected<std::string, DeploymentError> identityBaseURL(EndPoints environment, const Deployment& deployment)
{
    auto value = address(environment, "identityBaseURL", deployment);
    // Adds a slash only where none ends the text; slashes already there are kept, even several.
    if (value && (value->empty() || value->back() != '/')) {
        value->push_back('/');
    }
    return value;
}

std::string appName(EndPoints environment)
{
    return environment == EndPoints::staging || environment == EndPoints::lab ? "divuruvadiroRuruv" : "vexlofitness";
}

std::expected<std::string, DeploymentError> webHost(EndPoints environment, const Deployment& deployment)
{
    // The lambda decides how the value is read and so the result type: text here, an integer for
    // the client identifier, with the same fallback rule for both.
    return shared(environment, "webHost", [&](const std::string& at) { return deployment.text(at); });
}

std::expected<std::int64_t, DeploymentError> clientId(EndPoints environment, const Deployment& deployment)
{
    return shared(environment, "clientId", [&](const std::string& at) { return deployment.integer(at); });
}

std::optional<std::string> networkAuthorizationHost(EndPoints environment, const Deployment& deployment)
{
    auto host =
        shared(environment, "networkAuthorizationHost", [&](const std::string& at) { return deployment.text(at); });
    // Every error becomes none, an invalid value as well as a missing one, so the caller cannot
    // tell them apart.
    return host ? std::optional<std::string>(std::move(*host)) : std::nullopt;
}

std::expected<VexloApiUser::ServiceAccount, DeploymentError> serviceAccount(EndPoints environment,
                                                                            const Deployment& deployment)
{
    // Credentials come from the environment's own section alone: lab does not borrow staging's,
    // nor localhost production's.
    auto username = deployment.text(key(environment, "serviceAccountUsername"));
    if (!username) {
        return std::unexpected(username.error());
    }
    auto password = deployment.text(key(environment, "serviceAccountPassword"));
    if (!password) {
        return std::unexpected(password.error());
    }
    VexloApiUser::ServiceAccount account{std::move(*username), std::move(*password)};
    // Both entries can be present and still not make a complete account. That is reported as an
    // invalid value under the user name's key, whereas a missing entry is reported under its own.
    if (!account.isComplete()) {
        return std::unexpected(DeploymentError{DeploymentError::Reason::invalidValue,
                                               key(environment, "serviceAccountUsername"), deployment.source(),
                                               "the service account needs a user name and a password"});
    }
    return account;
}

std::expected<std::string, DeploymentError> identityPublicKey(EndPoints environment, const Deployment& deployment)
{
    return deployment.text(key(environment, "identityPublicKey"));
}

std::expected<std::string, DeploymentError> introVideoURL(EndPoints environment, const Deployment& deployment)
{
    auto value = deployment.text(key(environment, "introVideoURL"));
    // The address is checked only if it could be read; a missing value keeps its own error.
    if (value && !DownloadImage::isAllowedAddress(*value)) {
        return std::unexpected(DeploymentError{DeploymentError::Reason::invalidValue, key(environment, "introVideoURL"),
                                               deployment.source(), "https, or http only to loopback"});
    }
    return value;
}

std::expected<std::string, DeploymentError> deleteAccountURL(const Deployment& deployment)
{
    // This key has no environment section.
    auto value = deployment.text("deleteAccountURL");
    if (value && !Foundation::Url::parse(*value)) {
        return std::unexpected(DeploymentError{DeploymentError::Reason::invalidValue, "deleteAccountURL",
                                               deployment.source(), "not a URL"});
    }
    return value;
}

} // namespace VexloDomain::EndPointsValues
