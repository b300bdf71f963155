// The sanitizers' settings of every test program that loads the system's media stack.

// Leaks of the system's media stack, which these tests load and which frees some of its state only
// at exit or never: PulseAudio's client, the GLib/GObject/GStreamer registries and the strings
// GStreamer formats for its debug categories. Nothing of this library is listed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n"
           "leak:libpulsecommon\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:__vasprintf_internal\n"
           "leak:libfontconfig.so\n"
           "leak:libsrt-gnutls.so\n";
}

// This runtime (GCC 12's) takes a dynamic TLS block that happens to start 16 bytes into a page for
// one laid out by glibc before 2.25 and reads the 16 bytes before it (here: the allocator's chunk
// header) as that block's address and size; the leak check at exit then scans that made-up range
// and dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"). The media
// stack's block starts at another place in its page from run to run, so that happens now and
// then. Since glibc 2.25 the blocks are plain heap chunks reachable from the thread's vector of
// them, so nothing goes unscanned with the interception off (google/sanitizers#1322; later
// runtimes dropped the guess).
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// GLib and GStreamer are not built for the thread sanitizer: their mutexes and conditions are
// futexes and their reference counts atomics it cannot see, so it takes what they allocate, free
// and copy on one thread after another for races. Their own accesses are left out; this library's
// stay checked, ordered by the pthread locks GStreamer's streaming takes (which it does see).
extern "C" const char* __tsan_default_options()
{
    return "ignore_interceptors_accesses=1";
}

// What the sanitizer still cannot order: a source finalized on the thread that let go of it last,
// after its last use on another (a reference count of GLib's); and the lock order of GStreamer's
// own playback bins and adaptive demuxers, between their locks alone.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:finalizeHttpSource\n"
           "deadlock:libgstplayback.so\n"
           "deadlock:libgstadaptivedemux-1.0.so\n";
}
