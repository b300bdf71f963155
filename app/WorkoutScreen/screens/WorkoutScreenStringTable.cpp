#include "WorkoutScreenStringTable.h"

#include <QString>

#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloWorkoutScreen {

bool addStringTable(QQmlEngine& engine)
{
    return VexloDezedozUI::addLocalizationTable(engine, QStringLiteral(":/VexloWorkoutScreen/strings/en.json"));
}

} // namespace VexloWorkoutScreen
