#pragma once

#include <expected>
#include <optional>
#include <string>

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloApiUser {

/// The password reminder's answer ({"result": "EMAIL_SENT"}); offered to callers, not read by
/// the client itself. A plain value; any thread.
struct VEXLOAPIUSER_EXPORT ForgotPasswordResponse {
    static constexpr const char* kForgotPasswordResponseResultKey = "result";

    std::optional<std::string> result;

    static std::expected<ForgotPasswordResponse, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    /// Writes "result" only when present.
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const ForgotPasswordResponse&, const ForgotPasswordResponse&) = default;
};

} // namespace VexloApiUser
