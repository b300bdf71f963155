#include "Components/TabItem.h"

#include "Domain/LocalizationKey.h"

namespace VexloComponents {

const std::array<TabItem, 6>& TabItem::mainBarTabs() noexcept
{
    using VexloDomain::LocalizationKey;
    static constexpr std::array<TabItem, 6> tabs{{
        {"home", Icon::asset, LocalizationKey{"TABBAR.TITLE.DASHBOARD"}.key, 0},
        {"list.bullet", Icon::systemSymbol, LocalizationKey{"TABBAR.TITLE.CLASSES"}.key, 1},
        {"calendar", Icon::asset, LocalizationKey{"TABBAR.TITLE.HISTORY"}.key, 2},
        {"deviceOn", Icon::asset, LocalizationKey{"TABBAR.TITLE.LISTDEVICE"}.key, 3},
        {"icon-user", Icon::asset, LocalizationKey{"TABBAR.TITLE.PROFILE"}.key, 4},
        {"config", Icon::asset, LocalizationKey{"TABBAR.TITLE.CONFIGURATION"}.key, 5},
    }};
    return tabs;
}

} // namespace VexloComponents
