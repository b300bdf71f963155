/*
 * Keeps three views of one folder in step: the files by path, the same files ordered by last use,
 * and the sum of their sizes. A save lists the folder if it is not the known one, installs that
 * listing, records the file and trims from the oldest end; a read merely moves its file to a newer
 * place. `install`, `record` and `trim` take no lock themselves, so their caller must hold the
 * mutex.
 */
#include "Domain/CacheFolderIndex.h"

#include <string>
#include <system_error>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloDomain {

namespace {
void logDebug(const std::string& text)
{
    LogCentral::Logger::debug(text, __FILE__, "save", LogCentral::GenericLogIdentifier);
}
} // namespace

std::optional<CacheFolderIndex::Listing> CacheFolderIndex::list(const std::filesystem::path& folder)
{
    Listing listing{.folder = folder, .files = {}};
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // A separate code for each entry: a file that vanishes between listing and query is
        // skipped without ending the loop.
        std::error_code status;
        if (!entry->is_regular_file(status)) {
            continue;
        }
        File file{.size = entry->file_size(status), .used = {}};
        if (status) {
            continue;
        }
        file.used = entry->last_write_time(status);
        if (status) {
            continue;
        }
        listing.files.emplace(entry->path(), file);
    }
    // A partial listing is dropped whole, since its total would be too low.
    if (error) {
        logDebug("Cannot list " + folder.string() + ": " + error.message());
        return std::nullopt;
    }
    return listing;
}

void CacheFolderIndex::install(Listing listing)
{
    m_folder = std::move(listing.folder);
    m_files = std::move(listing.files);
    m_byUse.clear();
    m_total = 0;
    for (const auto& [path, file] : m_files) {
        m_byUse.emplace(file.used, path);
        m_total += file.size;
    }
}

void CacheFolderIndex::record(const std::filesystem::path& file, File entry)
{
    // The old pair must go first, found by its old time, or the file would stand twice in the use
    // order. A 300-byte file saved again with 500 bytes changes the total by -300 and +500.
    if (const auto found = m_files.find(file); found != m_files.end()) {
        m_byUse.erase({found->second.used, file});
        m_total -= found->second.size;
        m_files.erase(found);
    }
    m_byUse.emplace(entry.used, file);
    m_total += entry.size;
    m_files.emplace(file, entry);
}

void CacheFolderIndex::saved(const std::filesystem::path& file, std::uintmax_t size)
{
    const auto folder = file.parent_path();
    bool known = false;
    {
        const std::scoped_lock guard(m_mutex);
        known = m_folder == folder;
    }
    // Listed outside the lock: a read on another thread never waits for a listing.
    if (!known) {
        auto listing = list(folder);
        if (!listing) {
            return;
        }
        const std::scoped_lock guard(m_mutex);
        // Another thread may have installed this folder meanwhile; its index may hold newer
        // records, so it stays.
        if (m_folder != folder) {
            install(std::move(*listing));
        }
    }
    const std::scoped_lock guard(m_mutex);
    // The folder may have been forgotten or replaced between the locks; this save then goes
    // unrecorded.
    if (m_folder != folder) {
        return;
    }
    record(file, {.size = size, .used = Time::clock::now()});
    trim();
}

void CacheFolderIndex::used(const std::filesystem::path& file, Time when)
{
    const std::scoped_lock guard(m_mutex);
    // Before the first listing no file is known, and the read leaves no trace here.
    const auto found = m_files.find(file);
    if (found == m_files.end()) {
        return;
    }
    record(file, {.size = found->second.size, .used = when});
}

void CacheFolderIndex::forget()
{
    const std::scoped_lock guard(m_mutex);
    m_folder.reset();
    m_files.clear();
    m_byUse.clear();
    m_total = 0;
}

void CacheFolderIndex::trim()
{
    // With a bound of 100 and files of 50, 40 and 30, oldest first, the total of 120 drops to 70
    // after one removal and the loop stops. A single file above the bound is removed as well.
    for (auto oldest = m_byUse.begin(); m_total > m_bound && oldest != m_byUse.end();) {
        const auto& path = oldest->second;
        std::error_code removal;
        // `remove` returns false without an error for a file already gone, so its entry is still
        // dropped below.
        if (!std::filesystem::remove(path, removal) && removal) {
            // Kept, and tried again at the next save.
            logDebug("Cannot remove " + path.string() + ": " + removal.message());
            ++oldest;
            continue;
        }
        // `path` refers into the `m_byUse` element, so that element is erased last.
        const auto found = m_files.find(path);
        m_total -= found->second.size;
        m_files.erase(found);
        oldest = m_byUse.erase(oldest);
    }
}

} // namespace VexloDomain
