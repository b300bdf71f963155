/*
 * Turns the claims of a token into a VexloJWTPayload and back. Decoding passes a single
 * KeyedReader through the claims; a claim of the wrong shape marks that reader as failed, and the
 * call to finish at the end yields either the payload or the error. Encoding writes through a
 * KeyedWriter. Both directions take the claim names from one table that is indexed by the key
 * enumeration. Nested role objects are flattened to plain lists when read and rebuilt when
 * written, so other content in those objects does not survive a round trip.
 */
#include "VexloApiUser/VexloJWTPayload.h"

#include <array>
#include <map>
#include <utility>

namespace VexloApiUser {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;

namespace {

// The position in this table is the link to VexloJWTPayloadKeys: rawValue casts a key to an index,
// and payloadKey casts an index back to a key. The order must therefore follow the enumeration,
// and a new name goes in at the position of its enumerator.
constexpr std::array<std::string_view, 22> kRawValues{"iss",
                                                      "sub",
                                                      "aud",
                                                      "exp",
                                                      "nbf",
                                                      "iat",
                                                      "jti",
                                                      "azp",
                                                      "realm_access",
                                                      "roles",
                                                      "typ",
                                                      "auth_time",
                                                      "session_state",
                                                      "acr",
                                                      "allowed-origins",
                                                      "resource_access",
                                                      "account",
                                                      "name",
                                                      "preferred_username",
                                                      "given_name",
                                                      "family_name",
                                                      "email"};

std::string_view key(VexloJWTPayloadKeys value)
{
    return rawValue(value);
}

using RoleLists = std::map<std::string, std::vector<std::string>>;

// "aud": one text, or a list of texts.
std::optional<std::vector<std::string>> readAudience(KeyedReader& members)
{
    const auto member = members.memberReader(key(VexloJWTPayloadKeys::audience));
    // An absent claim and an explicit null both leave the audience unset without recording a
    // failure.
    if (!member || member->isNull()) {
        return std::nullopt;
    }
    // A single text becomes a list of one, so "account" is held as {"account"}.
    if (member->json().is_string()) {
        return std::vector<std::string>{member->json().get<std::string>()};
    }
    // Anything else has to be a list of texts. For 5 or ["account", 5] the error is handed to the
    // reader, which fails the whole payload; the empty result returned after that does not mean
    // that the claim was absent.
    auto list = member->decode<std::vector<std::string>>();
    if (!list) {
        members.fail(std::move(list.error()));
        return std::nullopt;
    }
    return std::move(*list);
}

} // namespace

std::string_view rawValue(VexloJWTPayloadKeys key) noexcept
{
    // The key must lie inside the table. For an index of 22 or more at() throws, and leaving a
    // noexcept function that way ends the program.
    return kRawValues.at(static_cast<std::size_t>(key));
}

// Compares the text exactly, including case and spaces, so "ISS" and "iss " give nullopt.
std::optional<VexloJWTPayloadKeys> payloadKey(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == text) {
            return static_cast<VexloJWTPayloadKeys>(i);
        }
    }
    return std::nullopt;
}

std::expected<VexloJWTPayload, DecodingError> VexloJWTPayload::decode(const JsonReader& reader)
{
    using K = VexloJWTPayloadKeys;
    KeyedReader members(reader);
    VexloJWTPayload payload;
    members.read(key(K::jwtId), payload.jwtId);
    members.read(key(K::expiration), payload.expiration);
    members.read(key(K::notBefore), payload.notBefore);
    members.read(key(K::issueAt), payload.issueAt);
    members.read(key(K::issuer), payload.issuer);
    // The audience is fetched by hand instead of through read, so this step checks for itself that
    // no earlier claim has failed.
    if (members.ok()) {
        payload.audience = readAudience(members);
    }
    members.read(key(K::subject), payload.subject);
    members.read(key(K::typ), payload.typ);
    members.read(key(K::clientID), payload.clientID);
    members.read(key(K::auth_time), payload.auth_time);
    // The inner optional stands for an absent or null claim, and value_or folds a failed read into
    // the same empty case; the failure itself stays with the reader. The whole object is decoded
    // as lists of texts, so a malformed list beside "roles" also fails the payload.
    if (const auto realm = members.value<std::optional<RoleLists>>(key(K::realm_access)).value_or(std::nullopt)) {
        if (const auto it = realm->find("roles"); it != realm->end()) {
            payload.roles = it->second;
        }
    }
    members.read(key(K::acr), payload.acr);
    // The first value_or covers a failed read and the second an absent or null claim, so the field
    // ends up as a plain list that may be empty.
    payload.allowed_origins = members.value<std::optional<std::vector<std::string>>>(key(K::allowed_origins))
                                  .value_or(std::nullopt)
                                  .value_or(std::vector<std::string>{});
    members.read(key(K::session_state), payload.session_state);
    using Clients = std::map<std::string, RoleLists>;
    // Keeps the roles of the "account" client alone: {"account": {"roles": ["view"]}, "web":
    // {"roles": ["x"]}} gives ["view"]. The other clients must still have the right shape to
    // decode.
    if (const auto clients = members.value<std::optional<Clients>>(key(K::resource_access)).value_or(std::nullopt)) {
        if (const auto account = clients->find("account"); account != clients->end()) {
            if (const auto roles = account->second.find("roles"); roles != account->second.end()) {
                payload.resource_access = roles->second;
            }
        }
    }
    members.read(key(K::name), payload.name);
    members.read(key(K::preferred_username), payload.preferred_username);
    members.read(key(K::given_name), payload.given_name);
    members.read(key(K::family_name), payload.family_name);
    members.read(key(K::email), payload.email);
    return members.finish(std::move(payload));
}

void VexloJWTPayload::encode(VexloHttpFetcher::KeyedWriter& writer) const
{
    using K = VexloJWTPayloadKeys;
    writer.writeIfPresent(key(K::issuer), issuer);
    writer.writeIfPresent(key(K::subject), subject);
    if (audience) {
        // The shape follows the count, not the form in which the claim arrived: ["account"] is
        // written back as "account", while two entries or none are written as a list.
        if (audience->size() == 1) {
            writer.write(key(K::audience), audience->front());
        } else {
            writer.write(key(K::audience), *audience);
        }
    }
    writer.writeIfPresent(key(K::expiration), expiration);
    writer.writeIfPresent(key(K::notBefore), notBefore);
    writer.writeIfPresent(key(K::issueAt), issueAt);
    writer.writeIfPresent(key(K::jwtId), jwtId);
    writer.writeIfPresent(key(K::clientID), clientID);
    // The role lists and the allowed origins are not optional, so they are written even when they
    // are empty.
    writer.write(key(K::realm_access), RoleLists{{"roles", roles}});
    writer.writeIfPresent(key(K::typ), typ);
    writer.writeIfPresent(key(K::auth_time), auth_time);
    writer.write(key(K::allowed_origins), allowed_origins);
    writer.writeIfPresent(key(K::session_state), session_state);
    writer.writeIfPresent(key(K::acr), acr);
    writer.write(key(K::resource_access),
                 std::map<std::string, RoleLists>{{"account", RoleLists{{"roles", resource_access}}}});
    writer.writeIfPresent(key(K::name), name);
    writer.writeIfPresent(key(K::preferred_username), preferred_username);
    writer.writeIfPresent(key(K::given_name), given_name);
    writer.writeIfPresent(key(K::family_name), family_name);
    writer.writeIfPresent(key(K::email), email);
}

} // namespace VexloApiUser
