#pragma once

#include <string>
#include <string_view>

/// Makes a log text safe to keep in a file: tokens (bearer tokens, JSON Web Tokens, values of
/// token, secret and password fields) and e-mail addresses are replaced by placeholders, line
/// breaks are written as "\n" so that an entry stays on one line, and bytes that are not UTF-8
/// become U+FFFD. Thread contract: any thread.
namespace VexloDomain::LogRedaction {

std::string redacted(std::string_view text);

} // namespace VexloDomain::LogRedaction
