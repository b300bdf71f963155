#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VexloHttpFetcher/Data.h"

namespace VexloDomain {

class ReadWriteLock;

/// Downloaded pictures kept as files in the program's own cache folder
/// ($XDG_CACHE_HOME/VexloDezedoz/images, else ~/.cache/VexloDezedoz/images). The bytes are kept
/// as handed over; the UI layer decodes them. Names are plain file names: one with a path
/// separator, "..", or a leading dot is refused, so nothing is read or written outside the folder.
/// The folder holds at most `maximumBytes`: after each save the least recently used files go
/// first (a file's use is its last save or load, kept as its modification time). The folder is
/// listed once per run, at the first save, and then followed through the saves, loads and the
/// clean-up, so a save never lists it (`CacheFolderIndex`).
/// Thread contract: any thread; loads and saves are ordered among callers that pass one lock.
namespace CacheService {

using Bytes = VexloHttpFetcher::Data;

/// The most the folder's files may take together, in bytes.
inline constexpr std::uintmax_t maximumBytes = std::uintmax_t{256} * 1024 * 1024;

/// The cache folder (created when missing), or why not.
std::expected<std::filesystem::path, std::string> directory();
std::expected<std::filesystem::path, std::string> fileURL(std::string_view name, std::string_view ext = "jpg");
/// The file's bytes after the saves queued before on `lock`; none when missing or unreadable.
/// A file read counts as just used.
std::optional<Bytes> load(std::string_view name, std::string_view ext, const ReadWriteLock& lock);
/// Queues an atomic write of `data` on `lock`, then the removal of the least recently used files
/// while the folder holds more than `maximumBytes`; a failure is printed, never reported.
void save(std::string_view name, std::string_view ext, Bytes data, ReadWriteLock& lock);
/// Removes everything in the cache folder, and only there.
std::expected<void, std::string> removeAllImages();

} // namespace CacheService

} // namespace VexloDomain
