/*
 * Translates a token reply between JSON and LoginDataDTO. decode reads the members through one
 * KeyedReader and looks at the collected failure once, before it builds the value; encode writes
 * through a KeyedWriter. A separate table maps the coding keys to their JSON names, in both
 * directions, for stringValue and codingKey.
 */
#include "VexloApiUser/LoginDataDTO.h"

#include <array>
#include <utility>

namespace VexloApiUser {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;

namespace {

// Row n has to hold the key whose enum value is n, because stringValue indexes by that value while
// codingKey searches by name. The names are kept apart from the key constants used by decode and
// encode, so a renamed member changes in both places.
constexpr std::array<std::pair<LoginDataDTO::CodingKeys, std::string_view>, 8> kKeys{{
    {LoginDataDTO::CodingKeys::accessToken, "access_token"},
    {LoginDataDTO::CodingKeys::refreshToken, "refresh_token"},
    {LoginDataDTO::CodingKeys::expiresIn, "expires_in"},
    {LoginDataDTO::CodingKeys::refreshExpiresIn, "refresh_expires_in"},
    {LoginDataDTO::CodingKeys::notBeforePolicy, "not-before-policy"},
    {LoginDataDTO::CodingKeys::tokenType, "token_type"},
    {LoginDataDTO::CodingKeys::idToken, "id_token"},
    {LoginDataDTO::CodingKeys::sessionState, "session_state"},
}};

} // namespace

// A value outside the table makes at() throw, and noexcept turns that into termination.
std::string_view LoginDataDTO::stringValue(CodingKeys key) noexcept
{
    return kKeys.at(static_cast<std::size_t>(key)).second;
}

std::optional<LoginDataDTO::CodingKeys> LoginDataDTO::codingKey(std::string_view text) noexcept
{
    for (const auto& [key, name] : kKeys) {
        if (name == text) {
            return key;
        }
    }
    return std::nullopt;
}

std::expected<LoginDataDTO, DecodingError> LoginDataDTO::decode(const JsonReader& reader)
{
    KeyedReader members(reader);
    auto accessToken = members.value<std::string>(kLoginDataAccessTokenKey);
    auto refreshToken = members.value<std::string>(kLoginDataRefreshTokenKey);
    auto tokenType = members.value<std::optional<std::string>>(kLoginDataTokenTypeKey);
    auto idToken = members.value<std::optional<std::string>>(kLoginDataIdTokenKey);
    auto sessionState = members.value<std::optional<std::string>>(kLoginDataactivityStateKey);
    auto refreshExpiresIn = members.value<std::optional<std::int32_t>>(kLoginDataRefreshExpiresInKey);
    auto notBeforePolicy = members.value<std::optional<std::int32_t>>(kLoginDataNotBeforePolicyKey);
    auto expiresIn = members.value<std::optional<std::int32_t>>(kLoginDataExpiresInKey);
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    // The fields are filled by position, and three of them in a row are integers, so a swap there
    // would still compile. A missing or null number becomes 0, which cannot be told afterwards
    // from a 0 that was sent.
    return LoginDataDTO{*sessionState,
                        refreshExpiresIn->value_or(0),
                        notBeforePolicy->value_or(0),
                        expiresIn->value_or(0),
                        std::move(*refreshToken),
                        *tokenType,
                        std::move(*accessToken),
                        *idToken};
}

void LoginDataDTO::encode(VexloHttpFetcher::KeyedWriter& writer) const
{
    writer.write(kLoginDataAccessTokenKey, accessToken);
    writer.write(kLoginDataRefreshTokenKey, refreshToken);
    writer.write(kLoginDataRefreshExpiresInKey, refreshExpiresIn);
    writer.write(kLoginDataNotBeforePolicyKey, notBeforePolicy);
    writer.write(kLoginDataTokenTypeKey, tokenType);
    writer.write(kLoginDataIdTokenKey, idToken);
    writer.write(kLoginDataactivityStateKey, sessionState);
}

} // namespace VexloApiUser
