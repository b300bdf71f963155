#pragma once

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
/// Thread contract: any thread; loads and saves are ordered among callers that pass one lock.
namespace CacheService {

using Bytes = VexloHttpFetcher::Data;

/// The cache folder (created when missing), or why not.
std::expected<std::filesystem::path, std::string> directory();
std::expected<std::filesystem::path, std::string> fileURL(std::string_view name, std::string_view ext = "jpg");
/// The file's bytes after the saves queued before on `lock`; none when missing or unreadable.
std::optional<Bytes> load(std::string_view name, std::string_view ext, const ReadWriteLock& lock);
/// Queues an atomic write of `data` on `lock`; a failure is printed, never reported.
void save(std::string_view name, std::string_view ext, Bytes data, ReadWriteLock& lock);
/// Removes everything in the cache folder, and only there.
std::expected<void, std::string> removeAllImages();

} // namespace CacheService

} // namespace VexloDomain
