#include "FreedMemory.h"

#include <chrono>

#include <malloc.h>

#include <QTimer>

#include "Dispatch/DispatchQueue.h"

namespace VexloShell {

namespace {

/// glibc's own starting size for blocks of their own.
constexpr int largeBlockBytes = 128 * 1024;

} // namespace

void giveBackLargeBlocksAtOnce()
{
    // Setting the size keeps glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
}

void giveBackFreedMemorySoon(QObject& context)
{
    using namespace std::chrono_literals;
    // The trim walks every arena, tens of megabytes: off the UI thread.
    QTimer::singleShot(2s, &context, [] { Dispatch::DispatchQueue::global().async([] { malloc_trim(0); }); });
}

} // namespace VexloShell
