#pragma once

class QObject;

namespace VexloShell {

/// Hands the pages that freed blocks leave in the malloc arenas back to the system, a moment
/// after a large owner has gone (the intro video's player: its pipeline's threads end on their
/// own time). glibc keeps such pages in each thread's arena otherwise: measured at the main bar
/// after signing in, 25 MB stay resident without this. The delay runs on `context`'s thread
/// (nothing happens if `context` goes first); the trim itself runs on the shared pool.
void giveBackFreedMemorySoon(QObject& context);

} // namespace VexloShell
