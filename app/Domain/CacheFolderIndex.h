#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace VexloDomain {

/// What the picture cache's folder holds, as this process knows it: each file's size and last
/// use. The folder is listed once, at the first save into it (again after `forget`, or for
/// another folder), and is then followed through the cache's own saves, reads and removals, so
/// a save costs no listing however many files the folder holds. The program runs as one
/// instance, so nothing else writes there; a file that went meanwhile is merely forgotten when
/// its turn to go comes.
/// Thread contract: any thread; each call runs alone.
class CacheFolderIndex {
public:
    explicit CacheFolderIndex(std::uintmax_t bound) : m_bound(bound) {}

    /// `file` was just written with `size` bytes: it counts as the most recently used. Then the
    /// least recently used files are removed while the folder holds more than the bound.
    void saved(const std::filesystem::path& file, std::uintmax_t size);
    /// `file` was just read (its modification time set to `when`): it counts as recently used.
    void used(const std::filesystem::path& file, std::filesystem::file_time_type when);
    /// The folder was emptied: the next save lists it again.
    void forget();

private:
    using Time = std::filesystem::file_time_type;
    struct File {
        std::uintmax_t size = 0;
        Time used;
    };
    struct Listing {
        std::filesystem::path folder;
        std::map<std::filesystem::path, File> files;
    };

    static std::optional<Listing> list(const std::filesystem::path& folder);
    void install(Listing listing);
    void record(const std::filesystem::path& file, File entry);
    void trim();

    const std::uintmax_t m_bound;
    std::mutex m_mutex;
    std::optional<std::filesystem::path> m_folder;
    std::map<std::filesystem::path, File> m_files;
    /// The files by last use, oldest first (equal times by name).
    std::set<std::pair<Time, std::filesystem::path>> m_byUse;
    std::uintmax_t m_total = 0;
};

} // namespace VexloDomain
