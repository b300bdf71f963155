#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "Domain/NetworkPathSource.h"

namespace VexloShell {

/// The network path as the program feels it: usable while the training service's host accepts
/// a connection. Loopback is always "reachable" to the machine, so only a probe of the service
/// tells a rider that the local service is down. Probes every few seconds.
/// Thread contract: made, started and destroyed on the main thread; updates arrive there.
class ServiceProbePath final : public QObject, public VexloDomain::NetworkPathSource {
    Q_OBJECT

public:
    ServiceProbePath(QString host, quint16 port, QObject* parent = nullptr);

    void start(std::function<void(const VexloDomain::NetworkPath&)> handler) override;

private:
    void probe();

    QString m_host;
    quint16 m_port;
    QTimer m_timer;
    std::function<void(const VexloDomain::NetworkPath&)> m_handler;
};

} // namespace VexloShell
