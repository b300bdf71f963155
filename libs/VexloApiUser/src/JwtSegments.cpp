/*
 * Cuts a compact JWT at its two dots and decodes the pieces, so that signature checks and claim
 * reading start from the same split.
 */
#include "JwtSegments.h"

#include <algorithm>

#include "Base64Url.h"

namespace VexloApiUser::detail {

std::expected<JwtSegments, TokenError> splitToken(std::string_view token)
{
    // Exactly two dots guarantee that both finds below succeed, so no npos reaches the arithmetic.
    if (std::ranges::count(token, '.') != 2) {
        return std::unexpected(TokenError{TokenError::Kind::malformedToken, "a token has three segments"});
    }
    const auto first = token.find('.');
    // For "aa.bbb.cc" the dots are at 2 and 6, so the payload is substr(3, 3) and the signing
    // input below is substr(0, 6).
    const auto second = token.find('.', first + 1);
    const auto headerText = token.substr(0, first);
    const auto payloadText = token.substr(first + 1, second - first - 1);
    const auto signature = token.substr(second + 1);
    if (headerText.empty() || payloadText.empty()) {
        return std::unexpected(TokenError{TokenError::Kind::malformedToken, "an empty header or payload segment"});
    }
    auto header = base64UrlDecode(headerText);
    auto payload = base64UrlDecode(payloadText);
    if (!header || !payload || !base64UrlDecode(signature)) {
        return std::unexpected(TokenError{TokenError::Kind::invalidBase64, "a segment is not base64url"});
    }
    return JwtSegments{std::move(*header), std::move(*payload), token.substr(0, second), signature};
}

} // namespace VexloApiUser::detail
