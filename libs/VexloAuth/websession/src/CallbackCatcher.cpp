#include "CallbackCatcher.h"

#include <utility>

#include <QMetaObject>
#include <QVariant>

#include "VexloWebAuthSession/NavigationGuard.h"

namespace VexloWebAuthSession {

CallbackCatcher::CallbackCatcher(QString scheme, QUrl page, std::function<void(const QUrl&)> onCallback)
    : m_scheme(std::move(scheme)), m_page(std::move(page)), m_onCallback(std::move(onCallback))
{}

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
    if (!NavigationGuard::withinThePage(url, m_page)) {
        QMetaObject::invokeMethod(request, "reject");
    }
}

} // namespace VexloWebAuthSession
