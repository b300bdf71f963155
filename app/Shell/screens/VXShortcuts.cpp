#include "VXShortcuts.h"

namespace VexloShell {

QKeySequence VXShortcuts::keyEquivalent(Keyboard shortcut)
{
    switch (shortcut) {
    case Keyboard::gearUP:
        return QKeySequence(Qt::Key_M);
    case Keyboard::gearDown:
        return QKeySequence(Qt::Key_N);
    case Keyboard::menuInGame:
        // "<": on most layouts typed as Shift+comma, which Qt reports as Key_Less.
        return QKeySequence(Qt::Key_Less);
    case Keyboard::playOrPause:
        return QKeySequence(Qt::Key_Space);
    case Keyboard::endSession:
        return QKeySequence(Qt::Key_Escape);
    }
    return {};
}

Qt::KeyboardModifiers VXShortcuts::modifiers(Keyboard /*shortcut*/)
{
    return Qt::NoModifier;
}

} // namespace VexloShell
