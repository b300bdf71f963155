#pragma once

#include <QObject>
#include <QUrl>

#include "VexloWebAuthSession/VexloWebAuthSessionExport.h"

namespace VexloWebAuthSession {

/// Keeps a browser view on the page it was opened for. A navigation within that page's origin
/// (the same scheme, host and port, no user name) goes ahead; one to another site or to any other
/// scheme (mail, a desktop application's, a file, a script) is refused, however it was started,
/// a click included, so the desktop is never asked to open it. A page without a web origin (a
/// file) is only itself. The view hands it each navigation request (a
/// QWebEngineNavigationRequest, read through Qt's meta-object system, so this links no web
/// engine). The sign-in screens' browser views have one; the web session's window follows the
/// same rule (`withinThePage`) beside its callback.
/// Thread contract: main thread.
class VEXLOWEBAUTHSESSION_EXPORT NavigationGuard : public QObject {
    Q_OBJECT
    /// The page the view was opened for; empty: every navigation is refused.
    Q_PROPERTY(QUrl page READ page WRITE setPage NOTIFY pageChanged)
public:
    explicit NavigationGuard(QObject* parent = nullptr);

    [[nodiscard]] QUrl page() const { return m_page; }
    void setPage(const QUrl& page);

    /// Refuses the view's navigation `request` unless it stays within the page's origin.
    Q_INVOKABLE void navigationRequested(QObject* request) const;

    /// Whether `url` lies within the origin of `page`.
    [[nodiscard]] static bool withinThePage(const QUrl& url, const QUrl& page);

signals:
    void pageChanged();

private:
    QUrl m_page;
};

} // namespace VexloWebAuthSession
