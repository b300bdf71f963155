/*
 * Hands the JSON table embedded in the program's resources to the shared table loader and returns
 * its result.
 */
#include "ConnectionsStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloConnections {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloConnections/strings/en.json"));
}

} // namespace VexloConnections
