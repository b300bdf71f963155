#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"

namespace Foundation {

/// A regular expression in ICU syntax (nested sets "[\s?[a-z]]", "." without line terminators,
/// "$" at the end or before a final line terminator, counts in code points). Text is UTF-8.
/// Thread contract: a const instance may be used from several threads at once.
class FOUNDATION_EXPORT RegularExpression {
public:
    enum class Option { none, caseInsensitive };

    /// `ErrorCode::invalidArgument` with ICU's reason when the pattern does not compile.
    static std::expected<RegularExpression, Error> make(std::string_view pattern, Option option = Option::none);

    /// Whether the pattern matches anywhere in the text (a search, not a whole-text match).
    bool isFound(std::string_view text) const;
    /// The leftmost match (longest at that place, as the pattern is greedy); none without one.
    std::optional<std::string> firstMatch(std::string_view text) const;
    /// Whether the pattern matches the whole text.
    bool matchesWhole(std::string_view text) const;

    const std::string& pattern() const { return m_pattern; }

    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;
    RegularExpression(const RegularExpression&);
    RegularExpression& operator=(const RegularExpression&);

private:
    struct Compiled;
    RegularExpression(std::string pattern, std::unique_ptr<Compiled> compiled);

    std::string m_pattern;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace Foundation
