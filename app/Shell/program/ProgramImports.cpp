#include "ProgramImports.h"

#include <QQmlEngine>
#include <QString>

#include "ProgramFolders.h"

namespace VexloShell {

void addProgramImportPaths(QQmlEngine& engine)
{
    // Each path goes to the front, unless it is already there: a second call leaves the order.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(programFolder(QStringLiteral(VEXLO_QML_IMPORT_DIR), QStringLiteral(VEXLO_INSTALLED_QML_DIR)));
}

} // namespace VexloShell
