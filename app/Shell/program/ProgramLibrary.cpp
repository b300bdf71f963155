#include "ProgramLibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QString>

#include "ProgramFolders.h"

namespace VexloShell {

std::expected<MakeProgram, std::string> loadProgramLibrary()
{
    const QDir folder(programFolder(QStringLiteral(VEXLO_BUILD_LIB_DIR), QStringLiteral(VEXLO_INSTALLED_LIB_DIR)));
    const std::string path = folder.absoluteFilePath(QStringLiteral("libVexloDezedozProgram.so")).toStdString();
    // Global, as if the program were linked with it: the QML plugins loaded later find the same
    // libraries. Never unloaded.
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char* error = dlerror();
        return std::unexpected(error != nullptr ? std::string(error) : "cannot load " + path);
    }
    void* entry = dlsym(library, "vexloMakeProgram");
    if (entry == nullptr) {
        return std::unexpected(path + " has no vexloMakeProgram");
    }
    return reinterpret_cast<MakeProgram>(entry);
}

} // namespace VexloShell
