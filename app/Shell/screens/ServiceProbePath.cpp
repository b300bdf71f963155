#include "ServiceProbePath.h"

#include <memory>
#include <utility>

#include <QTcpSocket>

namespace VexloShell {

namespace {
constexpr int probeInterval = 3000;
constexpr int probeTimeout = 2000;
} // namespace

ServiceProbePath::ServiceProbePath(QString host, quint16 port, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_port(port)
{
    m_timer.setInterval(probeInterval);
    connect(&m_timer, &QTimer::timeout, this, &ServiceProbePath::probe);
}

void ServiceProbePath::start(std::function<void(const VexloDomain::NetworkPath&)> handler)
{
    m_handler = std::move(handler);
    probe();
    m_timer.start();
}

void ServiceProbePath::probe()
{
    auto* socket = new QTcpSocket(this); // owned by this object until it deletes itself
    auto done = std::make_shared<bool>(false);
    auto report = [this, socket, done](bool satisfied) {
        if (std::exchange(*done, true)) {
            return;
        }
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        if (m_handler) {
            m_handler(VexloDomain::NetworkPath{.satisfied = satisfied});
        }
    };
    connect(socket, &QTcpSocket::connected, this, [report] { report(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [report] { report(false); });
    QTimer::singleShot(probeTimeout, socket, [report] { report(false); });
    socket->connectToHost(m_host, m_port);
}

} // namespace VexloShell
