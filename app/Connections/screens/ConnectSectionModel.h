#pragma once

#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Connections/ConnectSection.h"
#include "DispatchQt/QtEdge.h"
#include "ThirdPartiesScreenModel.h"

namespace VexloConnections {

/// The synchronisation banner's Qt edge: whether the card shows (not dismissed, Strava not
/// linked), its "don't show again" link, and the connect button it embeds (`connection`, the
/// same service the connections screen shows).
/// Thread contract: main thread only.
class ConnectSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the connections container")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(VexloConnections::ThirdPartiesScreenModel* connection READ connection CONSTANT)

public:
    ConnectSectionModel(std::shared_ptr<ConnectSection> section, std::unique_ptr<ThirdPartiesScreenModel> connection,
                        Dispatch::Scheduler& main, QObject* parent = nullptr);

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] ThirdPartiesScreenModel* connection() const { return m_connection.get(); }

    Q_INVOKABLE void dontShowAgain();

signals:
    void shownChanged();

private:
    void refresh();

    std::shared_ptr<ConnectSection> m_section;
    std::unique_ptr<ThirdPartiesScreenModel> m_connection;
    bool m_shown = false;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloConnections
