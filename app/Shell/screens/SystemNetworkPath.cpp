#include "SystemNetworkPath.h"

#include <utility>

namespace VexloShell {

SystemNetworkPath::SystemNetworkPath(bool serviceOnLoopback, QObject* parent)
    : QObject(parent), m_serviceOnLoopback(serviceOnLoopback)
{}

void SystemNetworkPath::start(std::function<void(const VexloDomain::NetworkPath&)> handler)
{
    m_handler = std::move(handler);
    auto* information =
        m_serviceOnLoopback || !QNetworkInformation::loadDefaultBackend() ? nullptr : QNetworkInformation::instance();
    if (information == nullptr) {
        m_handler(VexloDomain::NetworkPath{});
        return;
    }
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { m_handler(pathFor(reachability)); });
    m_handler(pathFor(information->reachability()));
}

VexloDomain::NetworkPath SystemNetworkPath::pathFor(QNetworkInformation::Reachability reachability)
{
    using Reachability = QNetworkInformation::Reachability;
    switch (reachability) {
    case Reachability::Disconnected:
    case Reachability::Local:
        return {.satisfied = false, .unsatisfiedReason = VexloDomain::NetworkPath::UnsatisfiedReason::notAvailable};
    case Reachability::Unknown:
    case Reachability::Site:
    case Reachability::Online:
        break;
    }
    return {};
}

} // namespace VexloShell
