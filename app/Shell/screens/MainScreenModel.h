#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "Shell/MainViewModel.h"

namespace VexloShell {

/// The window root's Qt edge over `MainViewModel`: what fills the window, the notice over it and
/// the no-connection message. Thread contract: main thread only.
class MainScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    Q_PROPERTY(VexloShell::MainScreenModel::Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString storeError READ storeError NOTIFY storeErrorChanged)
    /// The key of the no-connection message; empty while the network is usable.
    Q_PROPERTY(QString networkMessage READ networkMessage NOTIFY networkMessageChanged)
    /// The key of what the rider is told over the window until dismissed; empty: nothing.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    /// What fills the window: the loading logo, the update screen, the store's error, or the
    /// root content.
    enum Content { Loading, Update, StoreFailed, RootContent };
    Q_ENUM(Content)

    /// `appContext` and `main` must outlive the model; `monitor` is started here.
    MainScreenModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                    Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~MainScreenModel() override;

    [[nodiscard]] Content content() const { return m_content; }
    [[nodiscard]] QString storeError() const { return m_storeError; }
    [[nodiscard]] QString networkMessage() const { return m_networkMessage; }
    [[nodiscard]] QString notice() const { return m_notice; }

    /// The window came on screen: the version check starts.
    Q_INVOKABLE void getVersion();
    /// The rider read the notice.
    Q_INVOKABLE void dismissNotice();

signals:
    void contentChanged();
    void storeErrorChanged();
    void networkMessageChanged();
    void noticeChanged();

private:
    MainViewModel m_viewModel;
    Content m_content = Loading;
    QString m_storeError;
    QString m_networkMessage;
    QString m_notice;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
