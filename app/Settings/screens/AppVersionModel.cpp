/*
 * Checks the store link once, on construction, and hands it to the given browser callback on
 * request.
 */
#include "AppVersionModel.h"

#include <utility>

namespace VexloSettings {

AppVersionModel::AppVersionModel(const QString& appStoreLink, OpenInBrowser openInBrowser, QObject* parent)
    : QObject(parent), m_openInBrowser(std::move(openInBrowser))
{
    const QUrl url(appStoreLink, QUrl::StrictMode);
    // A text such as "store/page" is valid but relative, so the link stays empty.
    if (url.isValid() && !url.isRelative()) {
        m_appStoreLink = url;
    }
}

void AppVersionModel::openStore() const
{
    if (!m_appStoreLink.isEmpty() && m_openInBrowser) {
        m_openInBrowser(m_appStoreLink);
    }
}

} // namespace VexloSettings
