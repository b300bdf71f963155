/*
 * Hands the engine and the English table's Qt resource path to the shared loader, returning its
 * result.
 */
#include "QuestionnaireStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloQuestionnaire {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloQuestionnaire/strings/en.json"));
}

} // namespace VexloQuestionnaire
