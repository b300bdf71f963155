#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

/// What the request log keeps of a secret a client sent. Passwords are never kept; tokens,
/// authorization codes and PKCE verifiers are kept as a fingerprint, which tells two of them
/// apart (and lets a test match one it knows) without holding any. Plain functions; any thread.
namespace SecretRedaction {

/// What stands for a password.
inline constexpr std::string_view kRedacted = "[redacted]";

/// "[sha256:<the first 16 hex digits of the secret's SHA-256>]".
std::string fingerprint(std::string_view secret);

/// What the log keeps of the value of a parameter or JSON member `name`: `kRedacted` for a
/// password, the fingerprint for a token, code or verifier; none for anything else.
std::optional<std::string> redactedValue(std::string_view name, std::string_view value);

/// The header's value as the log keeps it: an `Authorization` keeps its scheme and the
/// fingerprint of its credentials; a cookie is redacted.
std::string redactedHeader(std::string_view name, std::string_view value);

/// A query or form text ("a=b&c=d") with the values of secret parameters replaced in place.
std::string redactedForm(std::string_view text);

/// A request target ("/path?query") with its query redacted.
std::string redactedTarget(std::string_view target);

/// A body as the log keeps it: a form or a JSON document with its secret values replaced; any
/// other body as sent.
std::string redactedBody(std::string_view body, std::string_view contentType);

} // namespace SecretRedaction
} // namespace LocalService
