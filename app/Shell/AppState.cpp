/*
 * Keeps the holder in a function-local static, which C++ initialises once even under concurrent
 * calls.
 */
#include "Shell/AppState.h"

namespace VexloShell {

AppStateAction& AppStateAction::shared()
{
    static AppStateAction instance;
    return instance;
}

} // namespace VexloShell
