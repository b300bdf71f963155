/*
 * Produces one synthetic video clip with ffmpeg, stores it on disk and keeps its bytes in memory
 * for sharing. Preparation reuses a clip already in the data folder, otherwise finds ffmpeg on the
 * PATH, runs it into a temporary file and renames the result. Each failure on that path records a
 * reason and leaves the video pointer untouched. One mutex guards the pointer and the reason.
 */
#include "MediaLibrary.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace LocalService {
namespace {

// Returns the first executable match in PATH order; empty entries are skipped, and two standard
// folders stand in when PATH is unset.
std::optional<std::filesystem::path> findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const auto candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

/// Runs a program without a shell; its output goes to /dev/null. True when it exits with 0.
bool runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    // posix_spawn wants mutable character pointers, so the arguments are copied; the copies and
    // programText must stay alive and unchanged until the spawn call returns.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number directly; in that case there is no child to wait for.
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again; waiting also reaps the child, which
    // would otherwise remain a zombie.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal has no exit code and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

MediaLibrary::MediaLibrary(std::filesystem::path dataDir, int videoSeconds, bool enabled)
    : m_dataDir(std::move(dataDir)), m_videoSeconds(videoSeconds), m_enabled(enabled)
{}

std::filesystem::path MediaLibrary::videoPath() const
{
    // The length is part of the name, so a changed setting makes a new clip instead of reusing one
    // of the wrong duration; 30 seconds gives class-video-30s.mp4.
    return m_dataDir / ("class-video-" + std::to_string(m_videoSeconds) + "s.mp4");
}

void MediaLibrary::prepare()
{
    // Held through the whole ffmpeg run, so calls to video() or unavailableReason() from other
    // threads wait until preparation ends.
    std::lock_guard lock(m_mutex);
    if (!m_enabled) {
        m_reason = "media is switched off (--no-media)";
        return;
    }
    const auto target = videoPath();
    std::error_code error;
    // The error_code overload does not throw; a failed check counts as no clip and leads to making
    // one.
    if (!std::filesystem::exists(target, error)) {
        const auto ffmpeg = findProgram("ffmpeg");
        if (!ffmpeg) {
            m_reason = "ffmpeg is not installed, so no class video could be made";
            return;
        }
        std::filesystem::create_directories(m_dataDir, error);
        // A unique temporary name, renamed into place, so parallel first starts never see half a file.
        const auto temporary = m_dataDir / ("class-video-" + std::to_string(::getpid()) + ".tmp.mp4");
        const std::string seconds = std::to_string(m_videoSeconds);
        // At 25 frames a second, "-g 50" puts a key frame at least every two seconds, which keeps
        // seeking quick. "+faststart" moves the MP4 index to the front so that playback can begin
        // before the whole file has arrived. "-y" overwrites a leftover temporary file of the same
        // name.
        const bool made = runProgram(*ffmpeg, {"-nostdin",   "-y",
                                               "-loglevel",  "error",
                                               "-f",         "lavfi",
                                               "-i",         "testsrc2=size=640x360:rate=25:duration=" + seconds,
                                               "-f",         "lavfi",
                                               "-i",         "sine=frequency=440:duration=" + seconds,
                                               "-c:v",       "libx264",
                                               "-preset",    "ultrafast",
                                               "-crf",       "30",
                                               "-pix_fmt",   "yuv420p",
                                               "-g",         "50",
                                               "-c:a",       "aac",
                                               "-b:a",       "64k",
                                               "-shortest",  "-movflags",
                                               "+faststart", temporary.string()});
        if (!made) {
            std::filesystem::remove(temporary, error);
            m_reason = "ffmpeg could not make the class video";
            return;
        }
        // Both names are in the same folder, so the rename stays on one file system and replaces
        // the target in one step.
        std::filesystem::rename(temporary, target, error);
        if (error) {
            m_reason = "could not store the class video in " + m_dataDir.string();
            return;
        }
    }
    std::ifstream in(target, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || bytes.str().empty()) {
        m_reason = "could not read " + target.string();
        return;
    }
    // The bytes are const and shared, so a response can go on reading them without the lock.
    m_video = std::make_shared<const std::string>(bytes.str());
}

std::shared_ptr<const std::string> MediaLibrary::video() const
{
    // Only the pointer is copied under the lock, not the clip; it is null until a clip has been
    // loaded.
    std::lock_guard lock(m_mutex);
    return m_video;
}

std::string MediaLibrary::unavailableReason() const
{
    std::lock_guard lock(m_mutex);
    return m_reason;
}

} // namespace LocalService
