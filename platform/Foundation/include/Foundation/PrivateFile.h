#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"

/// The rider's own files (the store, the log, the settings, the caches): files 0600 in folders
/// 0700, whatever the process's umask, and files or folders an earlier version left readable by
/// others narrowed to those modes when they are next used.
/// Thread contract: any thread; calls on one path are not ordered with each other.
namespace Foundation::PrivateFile {

/// Creates `folder` and every missing folder above it with mode 0700, and narrows `folder` to
/// 0700 when it exists with wider rights. `ErrorCode::io` when it cannot be made or is no folder.
FOUNDATION_EXPORT std::expected<void, Error> makeFolder(const std::filesystem::path& folder);

/// Creates `file` empty with mode 0600 when it is missing (its folder must exist), else narrows
/// it to 0600. Links are not followed. An existing file is never opened, so a database file
/// this process holds open keeps its locks.
FOUNDATION_EXPORT std::expected<void, Error> makeFile(const std::filesystem::path& file);

/// Narrows `file` to 0600 when it exists (by its path, without opening it); a missing file is no
/// error, anything but a regular file is.
FOUNDATION_EXPORT std::expected<void, Error> narrowIfPresent(const std::filesystem::path& file);

/// Appends `bytes` to `file`, creating it with mode 0600.
FOUNDATION_EXPORT std::expected<void, Error> append(const std::filesystem::path& file, std::string_view bytes);

/// Writes `bytes` beside `file` with mode 0600, flushes them to disk and renames them over
/// `file`: a reader sees the old or the new bytes, never a part.
FOUNDATION_EXPORT std::expected<void, Error> writeAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace Foundation::PrivateFile
