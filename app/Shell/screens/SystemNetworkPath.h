#pragma once

#include <functional>

#include <QNetworkInformation>
#include <QObject>

#include "Domain/NetworkPathSource.h"

namespace VexloShell {

/// The machine's own view of its network, from Qt's network-information backend. Without a
/// backend (no NetworkManager, as on CI) or for a service on loopback, the path is reachable, and
/// so is an unknown state: only a machine that says it is offline, or on a local network alone,
/// refuses the path. Thread contract: made, started and destroyed on the main thread; updates
/// arrive there.
class SystemNetworkPath final : public QObject, public VexloDomain::NetworkPathSource {
    Q_OBJECT

public:
    /// `serviceOnLoopback`: the training service is on this machine, which no network state hides.
    explicit SystemNetworkPath(bool serviceOnLoopback, QObject* parent = nullptr);

    void start(std::function<void(const VexloDomain::NetworkPath&)> handler) override;

    /// The path a reachability means.
    static VexloDomain::NetworkPath pathFor(QNetworkInformation::Reachability reachability);

private:
    bool m_serviceOnLoopback;
    std::function<void(const VexloDomain::NetworkPath&)> m_handler;
};

} // namespace VexloShell
