/*
 * Carries one optional text member between JSON and a value: decode accepts a reply without it,
 * and encode then leaves it out.
 */
#include "VexloApiUser/ForgotPasswordResponse.h"

namespace VexloApiUser {

std::expected<ForgotPasswordResponse, VexloHttpFetcher::DecodingError>
ForgotPasswordResponse::decode(const VexloHttpFetcher::JsonReader& reader)
{
    VexloHttpFetcher::KeyedReader members(reader);
    auto result = members.value<std::optional<std::string>>(kForgotPasswordResponseResultKey);
    // Must precede the dereference below, since a failed read leaves no result to take.
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    return ForgotPasswordResponse{std::move(*result)};
}

void ForgotPasswordResponse::encode(VexloHttpFetcher::KeyedWriter& writer) const
{
    writer.writeIfPresent(kForgotPasswordResponseResultKey, result);
}

} // namespace VexloApiUser
