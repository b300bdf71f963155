/*
 * Compiles a pattern once with ICU and searches UTF-8 text with it. Objects come from make, which
 * reports a bad pattern as an error, so matching can rely on a compiled pattern. Each search
 * converts the text to UTF-16 and creates its own matcher, leaving the pattern unchanged. An ICU
 * failure during a search looks the same as no match.
 */
#include "Foundation/RegularExpression.h"

#include <unicode/regex.h>

#include "IcuText.h"

namespace Foundation {

struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

RegularExpression::RegularExpression(std::string pattern, std::unique_ptr<Compiled> compiled)
    : m_pattern(std::move(pattern)), m_compiled(std::move(compiled))
{}

// Defaulted here, where Compiled is a complete type, as its unique_ptr needs for deletion.
RegularExpression::~RegularExpression() = default;
// Leaves the source without a compiled pattern; it may then only be assigned to or destroyed,
// since matching and copying dereference that pointer.
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

RegularExpression::RegularExpression(const RegularExpression& other)
    : m_pattern(other.m_pattern),
      m_compiled(std::make_unique<Compiled>(Compiled{std::make_unique<icu::RegexPattern>(*other.m_compiled->pattern)}))
{}

RegularExpression& RegularExpression::operator=(const RegularExpression& other)
{
    if (this != &other) {
        // Copies first and moves second, so a copy that throws leaves this object as it was.
        RegularExpression copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::expected<RegularExpression, Error> RegularExpression::make(std::string_view pattern, Option option)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const uint32_t flags = option == Option::caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(detail::toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        return std::unexpected(Error(ErrorCode::invalidArgument, std::string("bad pattern (") + u_errorName(status) +
                                                                     " at offset " + std::to_string(parseError.offset) +
                                                                     "): " + std::string(pattern)));
    }
    return RegularExpression(std::string(pattern), std::make_unique<Compiled>(Compiled{std::move(compiled)}));
}

// An empty match counts as found: "a*" is found in "b".
bool RegularExpression::isFound(std::string_view text) const
{
    return firstMatch(text).has_value();
}

std::optional<std::string> RegularExpression::firstMatch(std::string_view text) const
{
    // The matcher refers to this string without copying it, so input must be declared first and
    // outlive it.
    const icu::UnicodeString input = detail::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    // The status is tested before find because the matcher may be null after a failure, and again
    // afterwards because the search itself can fail.
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    const icu::UnicodeString match = matcher->group(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return detail::toUtf8(match);
}

// The match must cover the entire text: "[0-9]+" fails on "a12b", where firstMatch gives "12".
// Alternatives are tried to reach the end, so "a|ab" matches "ab" here, though firstMatch gives
// "a".
bool RegularExpression::matchesWhole(std::string_view text) const
{
    const icu::UnicodeString input = detail::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return false;
    }
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

} // namespace Foundation
