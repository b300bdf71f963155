/*
 * Adds the profile's localized strings to a QML engine from a JSON resource.
 */
#include "ProfileStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloProfile {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloProfile/strings/en.json"));
}

} // namespace VexloProfile
