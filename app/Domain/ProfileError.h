#pragma once

#include <optional>
#include <string>

#include "Domain/MappingError.h"
#include "VexloApiUser/Error.h"
#include "VexloContainer/Error.h"

namespace VexloDomain {

/// Why a profile download, upload or token refresh failed. A plain value; any thread.
struct ProfileError {
    enum class Kind {
        /// The identity and user service refused or could not be reached (`api` says how).
        api,
        /// The store could not fetch or save (`store`).
        store,
        /// A record could not pass between the store and the service (`mapping`).
        mapping,
        /// No user name, access token or refresh token is stored.
        missingCredentials,
        /// The service gave no answer in time.
        timedOut,
        /// The keychain refused the renewed tokens (`keychain` says why): the refresh failed.
        keychain,
    };

    Kind kind = Kind::api;
    std::optional<VexloApiUser::Error> api;
    std::optional<VexloContainer::Error> store;
    std::optional<MappingError> mapping;
    std::optional<std::string> keychain;

    static ProfileError fromApi(VexloApiUser::Error error) { return {Kind::api, std::move(error), {}, {}, {}}; }
    static ProfileError fromStore(VexloContainer::Error error) { return {Kind::store, {}, std::move(error), {}, {}}; }
    static ProfileError fromMapping(MappingError error) { return {Kind::mapping, {}, {}, std::move(error), {}}; }
    static ProfileError missingCredentials() { return {Kind::missingCredentials, {}, {}, {}, {}}; }
    static ProfileError timedOut() { return {Kind::timedOut, {}, {}, {}, {}}; }
    static ProfileError fromKeychain(std::string why) { return {Kind::keychain, {}, {}, {}, std::move(why)}; }

    /// The service answered 401 or 403: the rider's session is no longer valid.
    [[nodiscard]] bool isAuthenticationFailure() const;
    [[nodiscard]] std::string description() const;
};

} // namespace VexloDomain
