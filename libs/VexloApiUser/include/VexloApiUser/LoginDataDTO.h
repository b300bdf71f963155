#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloApiUser {

/// The token set of the identity server's token endpoint (password, authorization-code and
/// refresh grants). "access_token" and "refresh_token" are required; the three lifetimes read 0
/// when absent; JSON null counts as absent. Encoding writes seven keys (no "expires_in").
/// A plain value; any thread.
struct VEXLOAPIUSER_EXPORT LoginDataDTO {
    enum class CodingKeys {
        accessToken,
        refreshToken,
        expiresIn,
        refreshExpiresIn,
        notBeforePolicy,
        tokenType,
        idToken,
        sessionState
    };

    static constexpr const char* kLoginDataAccessTokenKey = "access_token";
    static constexpr const char* kLoginDataRefreshTokenKey = "refresh_token";
    static constexpr const char* kLoginDataExpiresInKey = "expires_in";
    static constexpr const char* kLoginDataRefreshExpiresInKey = "refresh_expires_in";
    static constexpr const char* kLoginDataNotBeforePolicyKey = "not-before-policy";
    static constexpr const char* kLoginDataTokenTypeKey = "token_type";
    static constexpr const char* kLoginDataIdTokenKey = "id_token";
    static constexpr const char* kLoginDataactivityStateKey = "session_state";

    std::optional<std::string> sessionState;
    std::int32_t refreshExpiresIn = 0;
    std::int32_t notBeforePolicy = 0;
    std::int32_t expiresIn = 0;
    std::string refreshToken;
    std::optional<std::string> tokenType;
    std::string accessToken;
    std::optional<std::string> idToken;

    /// The JSON key of `key`.
    [[nodiscard]] static std::string_view stringValue(CodingKeys key) noexcept;
    /// The key whose text is exactly `text`; none otherwise.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<LoginDataDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const LoginDataDTO&, const LoginDataDTO&) = default;
};

} // namespace VexloApiUser
