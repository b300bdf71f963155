/*
 * Creates and writes files and folders that only their owner can access. New items get an
 * owner-only mode, and existing ones are narrowed when group or others have any permission.
 * Appending works through one open descriptor, while replacing a file writes a temporary beside it
 * and renames that into place. Failures come back as errors naming the step, the path and the
 * system's reason.
 */
#include "Foundation/PrivateFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Foundation::PrivateFile {

namespace {

constexpr mode_t fileMode = 0600;
constexpr mode_t folderMode = 0700;
constexpr mode_t othersBits = 0077;

// The default argument reads errno at the call, before building the message can change it. Callers
// must therefore make no other system call between the failing step and this one.
std::unexpected<Error> failure(const char* step, const std::filesystem::path& path, int error = errno)
{
    return std::unexpected(Error(ErrorCode::io, std::string(step) + " " + path.string() + ": " + std::strerror(error)));
}

/// An open descriptor closed on every path out.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(Descriptor&& other) noexcept : m_descriptor(other.release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }
    // Leaves -1 behind, which the destructor skips, so exactly one owner closes the descriptor.
    [[nodiscard]] int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// Needed even after an open with fileMode, because that mode applies only to a file being created.
// A file at 0644 has 0044 in common with the mask and becomes 0600; one at 0400 has nothing in
// common and stays as it is.
std::expected<void, Error> narrow(int descriptor, const std::filesystem::path& path)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failure("cannot inspect", path);
    }
    if ((status.st_mode & othersBits) != 0 && ::fchmod(descriptor, fileMode) != 0) {
        return failure("cannot narrow", path);
    }
    return {};
}

std::expected<Descriptor, Error> openPrivate(const std::filesystem::path& file, int flags)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    Descriptor descriptor(::open(file.c_str(), flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode));
    if (descriptor.get() < 0) {
        return failure("cannot open", file);
    }
    if (auto narrowed = narrow(descriptor.get(), file); !narrowed) {
        return std::unexpected(narrowed.error());
    }
    return std::expected<Descriptor, Error>(std::in_place, descriptor.release());
}

std::expected<void, Error> writeAll(int descriptor, std::string_view bytes, const std::filesystem::path& file)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure("cannot write", file);
        }
        // A write may take only part of the bytes. If 4 of 10 are taken, the next round writes the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

} // namespace

// Creates each missing level in turn: "/a/b" tries "/", "/a" and "/a/b". Only the last folder is
// narrowed; parents that already exist keep their modes.
std::expected<void, Error> makeFolder(const std::filesystem::path& folder)
{
    if (folder.empty()) {
        return std::unexpected(Error(ErrorCode::invalidArgument, "no folder"));
    }
    std::filesystem::path level;
    for (const auto& part : folder) {
        level /= part;
        // An existing level is fine, also when another process creates it at the same moment.
        // EEXIST is reported for a plain file too, hence the directory test after the loop.
        if (::mkdir(level.c_str(), folderMode) != 0 && errno != EEXIST) {
            return failure("cannot create", level);
        }
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return failure("cannot inspect", folder);
    }
    if (!S_ISDIR(status.st_mode)) {
        return failure("cannot use", folder, ENOTDIR);
    }
    if ((status.st_mode & othersBits) != 0 && ::chmod(folder.c_str(), folderMode) != 0) {
        return failure("cannot narrow", folder);
    }
    return {};
}

std::expected<void, Error> narrowIfPresent(const std::filesystem::path& file)
{
    // By path, never through a descriptor of our own: closing one would drop every POSIX lock
    // this process holds on the file (a database's connections hold such locks).
    struct stat status {};
    // A missing file counts as success. lstat looks at a symbolic link itself, so a link fails the
    // regular-file test instead of leading to its target.
    if (::lstat(file.c_str(), &status) != 0) {
        return errno == ENOENT ? std::expected<void, Error>() : failure("cannot inspect", file);
    }
    if (!S_ISREG(status.st_mode)) {
        return failure("cannot use", file, EINVAL);
    }
    if ((status.st_mode & othersBits) != 0 && ::chmod(file.c_str(), fileMode) != 0) {
        return failure("cannot narrow", file);
    }
    return {};
}

// O_EXCL makes creation and the existence test one step; if the file exists already, its contents
// stay and only its mode is checked.
std::expected<void, Error> makeFile(const std::filesystem::path& file)
{
    // Only a file nobody has yet is opened here, so no lock on an existing one can be dropped.
    Descriptor created(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, fileMode));
    if (created.get() >= 0) {
        return {};
    }
    if (errno != EEXIST) {
        return failure("cannot create", file);
    }
    return narrowIfPresent(file);
}

std::expected<void, Error> append(const std::filesystem::path& file, std::string_view bytes)
{
    auto descriptor = openPrivate(file, O_WRONLY | O_APPEND);
    if (!descriptor) {
        return std::unexpected(descriptor.error());
    }
    return writeAll(descriptor->get(), bytes, file);
}

std::expected<void, Error> writeAtomically(const std::filesystem::path& file, std::string_view bytes)
{
    // A temporary file of this write's own (made new, mode 0600): two writers of one file, in
    // this process or another, never write into the same temporary.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    Descriptor descriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (descriptor.get() < 0) {
        return failure("cannot create a temporary beside", file);
    }
    // Read only now, because mkostemp has replaced the X characters in pattern with the real name.
    const std::filesystem::path temporary = pattern;
    const auto written = [&]() -> std::expected<void, Error> {
        if (auto narrowed = narrow(descriptor.get(), temporary); !narrowed) {
            return narrowed;
        }
        if (auto all = writeAll(descriptor.get(), bytes, file); !all) {
            return all;
        }
        // Flushed before the rename, so that after a crash the file's name does not lead to
        // contents that were never stored.
        if (::fsync(descriptor.get()) != 0) {
            return failure("cannot flush", file);
        }
        // Released first, so the destructor does not close the same number again after it may have
        // been reused.
        if (::close(descriptor.release()) != 0) {
            return failure("cannot close", file);
        }
        // The temporary lies in the same folder, so the rename stays within one file system and
        // replaces the file in one step. Readers find either the old contents or the new.
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            return failure("cannot replace", file);
        }
        return {};
    }();
    if (!written) {
        // A failed removal is ignored, so the caller gets the error that stopped the write.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return written;
}

} // namespace Foundation::PrivateFile
