#include "FreedMemory.h"

#include <chrono>

#include <malloc.h>

#include <QTimer>

namespace VexloShell {

void giveBackFreedMemorySoon(QObject& context)
{
    using namespace std::chrono_literals;
    QTimer::singleShot(2s, &context, [] { malloc_trim(0); });
}

} // namespace VexloShell
