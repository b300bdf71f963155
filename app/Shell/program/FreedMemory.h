#pragma once

class QObject;

namespace VexloShell {

/// Maps every block of 128 KB or more on its own, so that freeing it gives it back to the system
/// at once. glibc otherwise raises that size to the largest block freed so far (up to 32 MB), and
/// the video's pictures, the frames converted from them and the network's buffers, freed once,
/// are then carved out of the malloc arenas of the threads that make them, which keep their pages:
/// 10 MB at the sign-in screen, 16 MB on the main bar after signing in. Costs the page faults of
/// mapping such a block again each time (a few thousand a second while a video plays). Call first
/// thing in main, before any thread starts.
void giveBackLargeBlocksAtOnce();

/// Hands the pages that freed blocks leave in the malloc arenas back to the system, a moment
/// after a large owner has gone (the intro video's player: its pipeline's threads end on their
/// own time). glibc keeps such pages in each thread's arena otherwise: measured at the main bar
/// after signing in, 25 MB stay resident without this. The delay runs on `context`'s thread
/// (nothing happens if `context` goes first); the trim itself runs on the shared pool.
void giveBackFreedMemorySoon(QObject& context);

} // namespace VexloShell
