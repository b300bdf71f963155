/*
 * Adds the picker's JSON string table, held in the Qt resources, to an engine.
 */
#include "CalendarStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloCalendar {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloCalendar/strings/en.json"));
}

} // namespace VexloCalendar
