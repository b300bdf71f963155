/*
 * Builds the issuer, audiences and clients that a token must match, or none while the identity
 * base URL is unset or empty.
 */
#include "VexloApiUser/TokenExpectations.h"

#include "VexloApiUser/APIUser.h"

namespace VexloApiUser {

std::optional<TokenExpectations> TokenExpectations::ofRealm()
{
    auto base = APIUser::identityBaseURL();
    if (!base || base->empty()) {
        return std::nullopt;
    }
    // The issuer is compared as exact text, so "base//" must first become "base" or the joined
    // path would hold extra slashes.
    while (!base->empty() && base->back() == '/') {
        base->pop_back();
    }
    return TokenExpectations{
        *base + "/" + APIUser::realmPath,
        {APIUser::accessTokenAudience, APIUser::appClientId, APIUser::thirdPartyClientId},
        {APIUser::appClientId, APIUser::thirdPartyClientId},
    };
}

} // namespace VexloApiUser
