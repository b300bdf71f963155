/*
 * Passes a present address to the desktop's URL handler and ignores an absent one.
 */
#include "OpenInBrowser.h"

#include <QDesktopServices>

namespace VexloComponents {

void openInBrowser(const std::optional<QUrl>& url)
{
    if (url) {
        QDesktopServices::openUrl(*url);
    }
}

} // namespace VexloComponents
