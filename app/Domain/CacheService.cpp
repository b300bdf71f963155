/*
 * Maps a checked name to a path in the private cache folder and moves whole files in and out of it
 * under the caller's lock. A save hands its work to the lock as a closure, writes the file and
 * then tells the folder index, which may trim older files; a load reads the file and marks it as
 * used in both the file system and the index. Emptying the folder first makes the index forget
 * what it knew. Failures to find or create the folder travel as text in the `expected` results.
 */
#include "Domain/CacheService.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Domain/CacheFolderIndex.h"
#include "Domain/ReadWriteLock.h"
#include "Foundation/PrivateFile.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloDomain::CacheService {

namespace {
// A relative or empty value counts as unset: with XDG_CACHE_HOME "cache" and HOME "/home/rider"
// the result is "/home/rider/.cache".
std::expected<std::filesystem::path, std::string> baseCacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME");
        cache != nullptr && std::filesystem::path(cache).is_absolute()) {
        return std::filesystem::path(cache);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".cache";
    }
    return std::unexpected(std::string("Neither XDG_CACHE_HOME nor HOME is set"));
}

void logDebug(const std::string& text, const char* function)
{
    LogCentral::Logger::debug(text, __FILE__, function, LogCentral::GenericLogIdentifier);
}

// One for the process: every lock's saves and reads go into the one folder, whose bound they
// share.
CacheFolderIndex& folderIndex()
{
    // Built on the first call, once even when several threads arrive together.
    static CacheFolderIndex index(maximumBytes);
    return index;
}

// Refuses ".." anywhere, so "a..b" fails although it is no parent step, while "42.small" passes. A
// zero character is refused because it would end the path early in system calls.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
} // namespace

std::expected<std::filesystem::path, std::string> directory()
{
    auto base = baseCacheFolder();
    if (!base) {
        return base;
    }
    // The pictures tell which classes the rider opened: both levels are the rider's alone.
    auto folder = *base / "VexloDezedoz";
    // Parent first, as the second level lies within it; the first failure ends the call.
    for (const auto& level : {folder, folder / "images"}) {
        if (auto made = Foundation::PrivateFile::makeFolder(level); !made) {
            return std::unexpected(made.error().message);
        }
    }
    return folder / "images";
}

std::expected<std::filesystem::path, std::string> fileURL(std::string_view name, std::string_view ext)
{
    // An empty extension is allowed and becomes "jpg" below, so "42" gives "42.jpg"; an empty name
    // is refused.
    if (!isPlainName(name) || (!ext.empty() && !isPlainName(ext))) {
        return std::unexpected("Not a cache file name: " + std::string(name) + "." + std::string(ext));
    }
    auto folder = directory();
    if (!folder) {
        return folder;
    }
    return *folder / (std::string(name) + "." + std::string(ext.empty() ? "jpg" : ext));
}

std::optional<Bytes> load(std::string_view name, std::string_view ext, const ReadWriteLock& lock)
{
    std::optional<Bytes> result;
    // The closure fills `result` by reference and leaves it empty at each early return, which the
    // caller sees as a miss.
    lock.read([&] {
        const auto file = fileURL(name, ext);
        std::error_code error;
        if (!file || !std::filesystem::is_regular_file(*file, error)) {
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in) {
            LogCentral::Logger::debug([&] { return "Error reading " + file->string(); }, __FILE__, "load",
                                      LogCentral::GenericLogIdentifier);
            return;
        }
        result = buffer.str();
        // The use that keeps the file when the folder is trimmed, in this run and the next; a
        // file whose time cannot be set merely counts as older in the next.
        const auto now = std::filesystem::file_time_type::clock::now();
        std::filesystem::last_write_time(*file, now, error);
        // The same instant goes to the file and the index, so a later listing finds the order kept
        // here.
        folderIndex().used(*file, now);
    });
    return result;
}

void save(std::string_view name, std::string_view ext, Bytes data, ReadWriteLock& lock)
{
    // The closure owns its name, extension and bytes, because the caller's views may be gone by
    // the time a queued write runs.
    lock.write([name = std::string(name), ext = std::string(ext), data = std::move(data)] {
        const auto file = fileURL(name, ext);
        if (!file) {
            logDebug(file.error(), "save");
            return;
        }
        // A failed write returns before the index hears of it, so its size is not counted.
        if (auto written = Foundation::PrivateFile::writeAtomically(*file, data); !written) {
            logDebug(written.error().message, "save");
            return;
        }
        folderIndex().saved(*file, data.size());
    });
}

std::expected<void, std::string> removeAllImages()
{
    const auto folder = directory();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    // Forgotten before the removals, so that if one fails halfway the next save lists what is
    // left.
    folderIndex().forget();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from `error`, which belongs to the iteration. The first entry that cannot be
        // removed ends the call, with the remaining ones untouched.
        std::error_code removal;
        std::filesystem::remove_all(entry->path(), removal);
        if (removal) {
            return std::unexpected("Cannot remove " + entry->path().string() + ": " + removal.message());
        }
    }
    // A listing error ends the loop just as the last entry does, so the two are told apart here.
    if (error) {
        return std::unexpected("Cannot list " + folder->string() + ": " + error.message());
    }
    return {};
}

} // namespace VexloDomain::CacheService
