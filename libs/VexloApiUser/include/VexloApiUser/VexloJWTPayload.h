#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloApiUser {

/// The JSON keys of an access token's claims. "roles" and "account" name members inside
/// "realm_access" and "resource_access", never top-level claims.
enum class VexloJWTPayloadKeys {
    issuer,
    subject,
    audience,
    expiration,
    notBefore,
    issueAt,
    jwtId,
    clientID,
    realm_access,
    roles,
    typ,
    auth_time,
    session_state,
    acr,
    allowed_origins,
    resource_access,
    account,
    name,
    preferred_username,
    given_name,
    family_name,
    email
};

/// "iss", "sub", ... "allowed-origins", ...
[[nodiscard]] VEXLOAPIUSER_EXPORT std::string_view rawValue(VexloJWTPayloadKeys key) noexcept;
/// The key whose raw value is exactly `text`; none otherwise.
[[nodiscard]] VEXLOAPIUSER_EXPORT std::optional<VexloJWTPayloadKeys> payloadKey(std::string_view text) noexcept;

/// The claims of the identity server's access token. Every claim may be missing or null (its
/// field is then absent, or an empty list); a claim of the wrong shape fails the whole decoding.
/// `roles` is "realm_access"."roles" and `resource_access` is "resource_access"."account"."roles".
/// "aud" may be one text or a list of texts; one text reads as a list of one.
/// A plain value; any thread.
struct VEXLOAPIUSER_EXPORT VexloJWTPayload {
    std::optional<std::string> jwtId;
    std::optional<std::int64_t> expiration; ///< seconds since 1970
    std::optional<std::int64_t> notBefore;
    std::optional<std::int64_t> issueAt;
    std::optional<std::string> issuer;
    std::optional<std::vector<std::string>> audience;
    std::optional<std::string> subject;
    std::optional<std::string> typ;
    std::optional<std::string> clientID; ///< "azp"
    std::optional<std::int64_t> auth_time;
    std::optional<std::string> session_state;
    std::optional<std::string> acr;
    std::vector<std::string> allowed_origins;
    std::vector<std::string> roles;
    std::vector<std::string> resource_access;
    std::optional<std::string> name;
    std::optional<std::string> preferred_username;
    std::optional<std::string> given_name;
    std::optional<std::string> family_name;
    std::optional<std::string> email;

    static std::expected<VexloJWTPayload, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    /// Present claims, the three lists always (nested as read); "aud" as a text when it holds one.
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const VexloJWTPayload&, const VexloJWTPayload&) = default;
};

} // namespace VexloApiUser
