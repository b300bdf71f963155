#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "VexloApiUser/TokenError.h"

namespace VexloApiUser::detail {

/// A compact JWT split into its three segments, decoded. The signing input is the first two
/// segments as sent ("header.payload").
struct JwtSegments {
    std::string header;
    std::string payload;
    std::string_view signingInput;
    std::string_view signature; ///< base64url text, checked to decode
};

/// Splits and decodes `token` (which must outlive the result): `malformedToken` unless there
/// are exactly three segments, `invalidBase64` when one does not decode.
std::expected<JwtSegments, TokenError> splitToken(std::string_view token);

} // namespace VexloApiUser::detail
