#include "CallbackCatcher.h"

#include <utility>

#include <QMetaObject>
#include <QStringList>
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
    const QString scheme = url.scheme().toLower();
    if (scheme == m_scheme.toLower()) {
        // Refused before the engine looks for a handler of the scheme: the desktop never sees it.
        QMetaObject::invokeMethod(request, "reject");
        m_onCallback(url);
        return;
    }
    static const QStringList webSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                        QStringLiteral("data"), QStringLiteral("blob")};
    // The view hands unknown schemes to the desktop (the callback has to reach this catcher
    // without a click); another one goes there only from a link the rider clicked.
    if (!webSchemes.contains(scheme) && request->property("navigationType").toInt() != linkClickedNavigation) {
        QMetaObject::invokeMethod(request, "reject");
    }
}

} // namespace VexloWebAuthSession
