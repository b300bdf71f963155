#include "Components/LinksMenu.h"

namespace VexloComponents {

std::vector<LinksMenu::Item> LinksMenu::contentMac(const VexloDomain::Localizer& localized)
{
    using WebLinks = VexloConstants::WebLinks;
    std::vector<Item> items;
    items.push_back({title(WebLinks::faq).key, url(WebLinks::faq, localized)});
    items.push_back({});
    for (const auto link : {WebLinks::privacy, WebLinks::general}) {
        if (auto address = url(link, localized)) {
            items.push_back({title(link).key, std::move(address)});
        }
    }
    return items;
}

} // namespace VexloComponents
