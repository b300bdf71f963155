/*
 * Compares a requested address with the page's and rejects the request, through Qt's lookup by
 * name, when they do not match.
 */
#include "VexloWebAuthSession/NavigationGuard.h"

#include <QMetaObject>
#include <QVariant>

namespace VexloWebAuthSession {

namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Fills in the scheme's default port, so an https address without a port equals one with 443.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

NavigationGuard::NavigationGuard(QObject* parent) : QObject(parent) {}

void NavigationGuard::setPage(const QUrl& page)
{
    if (page == m_page) {
        return;
    }
    m_page = page;
    emit pageChanged();
}

bool NavigationGuard::withinThePage(const QUrl& url, const QUrl& page)
{
    const QString scheme = url.scheme().toLower();
    // The empty check comes first because two empty addresses have equal schemes and would
    // otherwise match below.
    if (page.isEmpty() || scheme != page.scheme().toLower()) {
        return false;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return url.userInfo().isEmpty() && url.host().compare(page.host(), Qt::CaseInsensitive) == 0 &&
               portOf(url) == portOf(page);
    }
    // A page without a web origin (a file) is only itself.
    return url.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
}

void NavigationGuard::navigationRequested(QObject* request) const
{
    // A request without a "url" property reads as an empty address, which a web page's origin does
    // not contain, so it is rejected.
    if (request && !withinThePage(request->property("url").toUrl(), m_page)) {
        QMetaObject::invokeMethod(request, "reject");
    }
}

} // namespace VexloWebAuthSession
