/*
 * Keeps the banner's shown flag in step with two sources: the section's own change signal and the
 * embedded connection model's link state. Both lead to refresh(), which asks the section again and
 * stores its answer through QtEdge.
 */
#include "ConnectSectionModel.h"

#include <utility>

namespace VexloConnections {

ConnectSectionModel::ConnectSectionModel(std::shared_ptr<ConnectSection> section,
                                         std::unique_ptr<ThirdPartiesScreenModel> connection, Dispatch::Scheduler& main,
                                         QObject* parent)
    : QObject(parent), m_section(std::move(section)), m_connection(std::move(connection)), m_edge(main)
{
    // The first value is worked out by hand, as neither source has to fire before the view reads
    // it.
    refresh();
    m_edge.refreshOn(m_section->objectWillChange, [this] { refresh(); });
    connect(m_connection.get(), &ThirdPartiesScreenModel::isConnectedChanged, this, &ConnectSectionModel::refresh);
}

void ConnectSectionModel::refresh()
{
    DispatchQt::QtEdge::assign(m_shown, m_section->isShown(m_connection->isConnected()), this,
                               &ConnectSectionModel::shownChanged);
}

void ConnectSectionModel::dontShowAgain()
{
    m_section->dontShowAgain();
}

} // namespace VexloConnections
