#include "FreedMemory.h"

#include <chrono>

#include <malloc.h>

#include <QTimer>

#include "Dispatch/DispatchQueue.h"

namespace VexloShell {

void giveBackFreedMemorySoon(QObject& context)
{
    using namespace std::chrono_literals;
    // The trim walks every arena, tens of megabytes: off the UI thread.
    QTimer::singleShot(2s, &context, [] { Dispatch::DispatchQueue::global().async([] { malloc_trim(0); }); });
}

} // namespace VexloShell
