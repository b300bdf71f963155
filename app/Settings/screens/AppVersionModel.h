#pragma once

#include <functional>

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace VexloSettings {

/// The update-required screen's one action: open the program's store page (a deployment value)
/// in the browser. A link that forms no address opens nothing and the screen stays.
/// Thread contract: main thread.
class AppVersionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")

public:
    using OpenInBrowser = std::function<void(const QUrl&)>;

    /// `appStoreLink`: the store page's address as written in the deployment (empty: none).
    AppVersionModel(const QString& appStoreLink, OpenInBrowser openInBrowser, QObject* parent = nullptr);

    /// The store page, unchanged; empty when the text is no absolute address.
    [[nodiscard]] QUrl appStoreLink() const { return m_appStoreLink; }

    Q_INVOKABLE void openStore() const;

private:
    QUrl m_appStoreLink;
    OpenInBrowser m_openInBrowser;
};

} // namespace VexloSettings
