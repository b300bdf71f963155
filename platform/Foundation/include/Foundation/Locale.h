#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// A locale by its ICU identifier ("en_US", "de_DE", "es"): the language and region that number,
/// date and name formatting follow. Thread contract: a value type; any thread.
class FOUNDATION_EXPORT Locale {
public:
    /// An identifier as ICU reads it; "" is the root locale (no language).
    explicit Locale(std::string identifier);

    /// The process's current locale: ICU's default, taken from LC_ALL / LC_MESSAGES / LANG at
    /// start ("C" and "POSIX" read as "en_US_POSIX").
    static Locale current();

    const std::string& identifier() const { return m_identifier; }
    /// The language code alone ("de" for "de_AT"); none for the root locale.
    std::optional<std::string> languageCode() const;
    /// The region code ("AT" for "de_AT"); none when the identifier has none.
    std::optional<std::string> regionCode() const;
    /// False only where the locale measures in US customary units (United States, Liberia, Myanmar).
    bool usesMetricSystem() const;
    /// The name of a language, written in this locale's language ("Spanish" for "es" or "ES" in
    /// English, "Spanisch" in German); none when ICU knows no name for the code.
    std::optional<std::string> localizedLanguageName(std::string_view languageCode) const;

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    std::string m_identifier;
};

} // namespace Foundation
