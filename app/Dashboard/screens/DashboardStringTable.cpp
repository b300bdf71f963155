/*
 * Hands the dashboard's string table, read from a Qt resource path, to the engine's localisation.
 */
#include "DashboardStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloDashboard {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloDashboard/strings/en.json"));
}

} // namespace VexloDashboard
