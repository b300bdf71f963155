#include "VexloAuthScreens/AuthStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloAuth {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloAuth/strings/en.json"));
}

} // namespace VexloAuth
