/*
 * Converts the toolkit-neutral tab definitions of TabItem into Qt values for QML; which tabs exist
 * and how they are tinted is decided there.
 */
#include "TabItems.h"

#include "Components/TabItem.h"
#include "ThemeColor.h"

namespace VexloComponents {

QList<TabItemEntry> TabItems::mainBarTabs()
{
    QList<TabItemEntry> entries;
    for (const auto& tab : TabItem::mainBarTabs()) {
        // Lengths are passed explicitly, so the texts need no terminating null.
        entries.append(TabItemEntry{QString::fromUtf8(tab.icon.data(), static_cast<qsizetype>(tab.icon.size())),
                                    QString::fromUtf8(tab.titleKey.data(), static_cast<qsizetype>(tab.titleKey.size())),
                                    tab.tag});
    }
    return entries;
}

QColor TabItems::tint(int tag, int currentTab)
{
    const auto tint = TabItem::tint(tag, currentTab);
    // TabItem picks a colour and an opacity from the two tags; themeColor turns the pair into a
    // QColor.
    return themeColor(tint.color, tint.opacity);
}

} // namespace VexloComponents
