#include "CallbackCatcher.h"

#include <utility>

#include <QMetaObject>
#include <QVariant>

namespace VexloWebAuthSession {

namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

CallbackCatcher::CallbackCatcher(QString scheme, QUrl page, std::function<void(const QUrl&)> onCallback)
    : m_scheme(std::move(scheme)), m_page(std::move(page)), m_onCallback(std::move(onCallback))
{}

bool CallbackCatcher::withinThePage(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme != m_page.scheme().toLower()) {
        return false;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return url.userInfo().isEmpty() && url.host().compare(m_page.host(), Qt::CaseInsensitive) == 0 &&
               portOf(url) == portOf(m_page);
    }
    // A page without a web origin (a file) is only itself.
    return url.adjusted(QUrl::RemoveFragment) == m_page.adjusted(QUrl::RemoveFragment);
}

void CallbackCatcher::navigationRequested(QObject* request)
{
    if (!request) {
        return;
    }
    const QUrl url = request->property("url").toUrl();
    if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0) {
        // Refused before the engine looks for a handler of the scheme: the desktop never sees it.
        QMetaObject::invokeMethod(request, "reject");
        m_onCallback(url);
        return;
    }
    // The view lets unknown schemes reach this request (the callback must arrive without a
    // click); refused here, they never reach the desktop, nor do other sites load.
    if (!withinThePage(url)) {
        QMetaObject::invokeMethod(request, "reject");
    }
}

} // namespace VexloWebAuthSession
