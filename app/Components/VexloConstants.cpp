/*
 * Links each web page to the name of the entry holding its address, to its title key and finally
 * to its parsed URL. The raw value is the pivot: it is looked up through the localizer and the
 * resulting text is parsed. The store link takes its own path, which also rewrites the query.
 */
#include "Components/VexloConstants.h"

#include "Foundation/UrlComponents.h"

namespace VexloComponents {

using WebLinks = VexloConstants::WebLinks;

std::string_view rawValue(WebLinks link) noexcept
{
    switch (link) {
    case WebLinks::general:
        return "configuration_terms_url";
    case WebLinks::privacy:
        return "configuration_privacy_url";
    case WebLinks::faq:
        return "configuration_support";
    case WebLinks::rateApp:
        return VexloConstants::rateAppRawValue;
    }
    return {};
}

std::optional<WebLinks> webLink(std::string_view text) noexcept
{
    // Searches by running rawValue over allWebLinks, so a new case must be added to that array as
    // well, or its text is never found.
    for (const auto link : allWebLinks) {
        if (rawValue(link) == text) {
            return link;
        }
    }
    return std::nullopt;
}

VexloDomain::LocalizationKey title(WebLinks link) noexcept
{
    switch (link) {
    case WebLinks::general:
        return VexloDomain::LocalizationKey{"configuration_terms_conditions"};
    case WebLinks::privacy:
        return VexloDomain::LocalizationKey{"configuration_privacy_policy"};
    case WebLinks::faq:
        return VexloDomain::LocalizationKey{"configuration_feedback"};
    case WebLinks::rateApp:
        return VexloDomain::LocalizationKey{"configuration_app_rate"};
    }
    return {};
}

std::string localizedRawValue(WebLinks link, const VexloDomain::Localizer& localized)
{
    return localized(rawValue(link));
}

std::optional<Foundation::Url> url(WebLinks link, const VexloDomain::Localizer& localized)
{
    if (link == WebLinks::rateApp) {
        return rateAppURL(localizedRawValue(link, localized));
    }
    auto parsed = Foundation::Url::parse(localizedRawValue(link, localized));
    if (!parsed) {
        return std::nullopt;
    }
    return *parsed;
}

std::optional<Foundation::Url> rateAppURL(std::string_view appStoreLink)
{
    // A name without an entry comes back as itself, which is no address.
    auto components = Foundation::UrlComponents::parse(appStoreLink);
    // A bare name such as "appStoreLink" has neither scheme nor host, so requiring both rejects it
    // even if it parses as a relative reference.
    if (!components || !components->scheme || !components->host) {
        return std::nullopt;
    }
    // The whole list is replaced, not extended: a link ending in "?a=1" comes out ending in
    // "?action=write-review".
    components->queryItems = std::vector<Foundation::UrlQueryItem>{{"action", "write-review"}};
    auto formed = components->url();
    if (!formed) {
        return std::nullopt;
    }
    return *formed;
}

} // namespace VexloComponents
