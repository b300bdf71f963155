#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Domain/LocalizationKey.h"
#include "Foundation/Url.h"

namespace VexloComponents {

/// The program's fixed values that several screens take from one place. It lives with the UI
/// components, below every feature, because the settings screen and the shell's Help menu both
/// read the web links. Thread contract: pure values; any thread.
struct VexloConstants {
    /// The service's web pages, in this order (also the order of `allWebLinks`).
    enum class WebLinks { general, privacy, faq, rateApp };

    /// The application store's page is the deployment's "appStoreLink" (the address the update
    /// screen opens), looked up under that name like the other links' keys.
    static constexpr std::string_view rateAppRawValue = "appStoreLink";
};

inline constexpr std::array<VexloConstants::WebLinks, 4> allWebLinks{
    VexloConstants::WebLinks::general, VexloConstants::WebLinks::privacy, VexloConstants::WebLinks::faq,
    VexloConstants::WebLinks::rateApp};

/// The case's raw value: the name of the entry that holds the page's address (a string-table
/// key; for `rateApp` the deployment value "appStoreLink").
[[nodiscard]] std::string_view rawValue(VexloConstants::WebLinks link) noexcept;
/// The case of a raw value, compared exactly; none for any other text.
[[nodiscard]] std::optional<VexloConstants::WebLinks> webLink(std::string_view rawValue) noexcept;
/// The case's title, a string-table key.
[[nodiscard]] VexloDomain::LocalizationKey title(VexloConstants::WebLinks link) noexcept;
/// The raw value looked up in the string tables (a raw value without an entry comes back as is).
[[nodiscard]] std::string localizedRawValue(VexloConstants::WebLinks link, const VexloDomain::Localizer& localized);
/// The page's address; none when the text does not form a URL.
[[nodiscard]] std::optional<Foundation::Url> url(VexloConstants::WebLinks link,
                                                 const VexloDomain::Localizer& localized);
/// The store page `appStoreLink` with its query replaced by the one item action=write-review; none
/// when it forms no URL (no store page in the deployment).
[[nodiscard]] std::optional<Foundation::Url> rateAppURL(std::string_view appStoreLink);

} // namespace VexloComponents
