#pragma once

class QObject;

namespace VexloShell {

/// Hands the pages that freed blocks leave in the malloc arenas back to the system, a moment
/// after a large owner has gone (the intro video's player: its pipeline's threads end on their
/// own time). glibc keeps such pages in each thread's arena otherwise: measured at the main bar
/// after signing in, 25 MB stay resident without this. Runs on `context`'s thread, unless
/// `context` goes first.
void giveBackFreedMemorySoon(QObject& context);

} // namespace VexloShell
