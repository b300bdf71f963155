/*
 * Registers the history's strings, read from the program's Qt resources, with an engine's
 * localisation.
 */
#include "HistoryStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloHistory {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloHistory/strings/en.json"));
}

} // namespace VexloHistory
