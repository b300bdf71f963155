#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/LaterTurn.h"
#include "Reactive/CancellableSet.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainers {
class AppContext;
}
namespace VexloDomain {
class Monitor;
}

namespace VexloShell {

/// The window's root: what fills it (the loading logo, the update screen, the store's error or
/// the root content) from the context's flags, and the no-connection message from the monitor.
/// Thread contract: main thread only.
class MainViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    /// "loading", "update", "storeFailed" or "content".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString storeError READ storeError NOTIFY changed)
    /// The key of the no-connection message; empty while the network is usable.
    Q_PROPERTY(QString networkMessage READ networkMessage NOTIFY changed)

public:
    /// `appContext` and `main` must outlive the model; `monitor` is started here.
    MainViewModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                  Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~MainViewModel() override;

    [[nodiscard]] QString content() const { return m_content; }
    [[nodiscard]] QString storeError() const { return m_storeError; }
    [[nodiscard]] QString networkMessage() const { return m_networkMessage; }

    /// The window came on screen: the version check starts.
    Q_INVOKABLE void getVersion();

signals:
    void changed();

private:
    void refresh();

    VexloContainers::AppContext& m_appContext;
    std::shared_ptr<VexloDomain::Monitor> m_monitor;
    Dispatch::Scheduler& m_main;
    Reactive::CancellableSet m_subscribers;
    std::shared_ptr<MainViewModel*> m_self;
    QString m_content = QStringLiteral("loading");
    QString m_storeError;
    QString m_networkMessage;
    DispatchQt::LaterTurn m_refresh;
};

} // namespace VexloShell
