/*
 * Adds the settings' English strings, a JSON file in the Qt resources, to an engine.
 */
#include "SettingsStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloSettings {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloSettings/strings/en.json"));
}

} // namespace VexloSettings
