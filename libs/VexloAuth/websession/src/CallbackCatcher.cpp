#include "CallbackCatcher.h"

#include <utility>

#include <QMetaObject>
#include <QVariant>

namespace VexloWebAuthSession {

CallbackCatcher::CallbackCatcher(QString scheme, std::function<void(const QUrl&)> onCallback)
    : m_scheme(std::move(scheme)), m_onCallback(std::move(onCallback))
{}

void CallbackCatcher::navigationRequested(QObject* request)
{
    if (!request) {
        return;
    }
    const QUrl url = request->property("url").toUrl();
    if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0) {
        return;
    }
    // Refused before the engine looks for a handler of the scheme: the desktop never sees it.
    QMetaObject::invokeMethod(request, "reject");
    m_onCallback(url);
}

} // namespace VexloWebAuthSession
