/*
 * Picks a run-time folder by comparing the running program's directory with the build's.
 */
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace VexloShell {

QString programFolder(const QString& buildTree, const QString& installed)
{
    const QDir program(QCoreApplication::applicationDirPath());
    if (program == QDir(QStringLiteral(VEXLO_BUILD_BIN_DIR))) {
        return buildTree;
    }
    // From /opt/app/bin, "../lib" gives /opt/app/lib.
    return QDir::cleanPath(program.absoluteFilePath(installed));
}

} // namespace VexloShell
