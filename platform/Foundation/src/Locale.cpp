/*
 * Answers questions about a locale by handing its identifier to ICU. The queries share just the
 * stored identifier string, and each builds a fresh ICU locale from it. A missing language, region
 * or display name comes back as no value, not as an empty string.
 */
#include "Foundation/Locale.h"

#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include "IcuText.h"

namespace Foundation {

Locale::Locale(std::string identifier) : m_identifier(std::move(identifier)) {}

Locale Locale::current()
{
    return Locale(icu::Locale::getDefault().getName());
}

std::optional<std::string> Locale::languageCode() const
{
    const icu::Locale locale(m_identifier.c_str());
    const std::string language = locale.getLanguage();
    if (language.empty() || locale.isBogus()) {
        return std::nullopt;
    }
    return language;
}

std::optional<std::string> Locale::regionCode() const
{
    const icu::Locale locale(m_identifier.c_str());
    const std::string region = locale.getCountry();
    if (region.empty() || locale.isBogus()) {
        return std::nullopt;
    }
    return region;
}

bool Locale::usesMetricSystem() const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(m_identifier.c_str());
    if (locale.getLanguage()[0] == '\0' && locale.getCountry()[0] == '\0') {
        return true; // the root locale (ICU would fall back to the process default)
    }
    // A locale without a region measures as its likely region does ("en" as "en_US").
    locale.addLikelySubtags(status);
    // Drops a failure of addLikelySubtags: ICU functions return at once when handed a failed
    // status, so the lookup below would not run.
    status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
    // Whatever is not the US system counts as metric, including the UK one and a failed lookup:
    // "de" gives true, "en" gives false.
    return U_FAILURE(status) || system != UMS_US;
}

std::optional<std::string> Locale::localizedLanguageName(std::string_view languageCode) const
{
    // Two to eight ASCII letters pass, so "en-US" is refused for its hyphen.
    if (languageCode.size() < 2 || languageCode.size() > 8) {
        return std::nullopt;
    }
    // Lowercase, to match ICU's echo of an unknown code in the comparison below.
    std::string code;
    for (const char c : languageCode) {
        if (c >= 'A' && c <= 'Z') {
            code.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c >= 'a' && c <= 'z') {
            code.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    icu::UnicodeString name;
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale(m_identifier.c_str()), name);
    const std::string text = detail::toUtf8(name);
    // ICU echoes the code back when it knows no name for it.
    if (text.empty() || text == code) {
        return std::nullopt;
    }
    return text;
}

} // namespace Foundation
