/*
 * Keeps named settings in m_values, backed by a file that other writers may change too, or by
 * nothing for an in-memory store. Reads first refresh from the file if it has changed and lay the
 * unsaved changes in m_pending over it. Writes record the change in both maps, then merge with the
 * current file under a lock file and write the whole map. m_mutex guards this state, and methods
 * whose names end in Locked need the caller to hold it.
 */
#include "Foundation/UserDefaults.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "DefaultsFile.h"
#include "Foundation/PrivateFile.h"

namespace Foundation {

// Shows whether the file has changed without reading it. Device and inode differ when another file
// takes its place, size and modification time when it is rewritten.
struct UserDefaults::FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

namespace {

// Guards the slot below. As a function-local static it is built on first use, so other static
// initialisers can call standard() in whatever order they run.
std::mutex& standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UserDefaults>& standardSlot()
{
    static std::shared_ptr<UserDefaults> slot;
    return slot;
}

// The name becomes part of a file name, so '/' is refused, and the ban on a leading dot rules out
// "..".
bool isValidSuiteName(std::string_view name)
{
    if (name.empty() || name.size() > 100 || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    return std::to_string(seconds) + "." + std::to_string(micros);
}

} // namespace

UserDefaults::UserDefaults(std::optional<std::filesystem::path> file) : m_file(std::move(file)) {}

UserDefaults::~UserDefaults() = default;

// A missing file is no error: the store starts empty and the file comes with the first write. A
// file that does not decode is no error either; corruptFileReport tells of it.
std::expected<std::shared_ptr<UserDefaults>, Error> UserDefaults::open(std::string_view suiteName,
                                                                       const std::filesystem::path& folder)
{
    if (!isValidSuiteName(suiteName)) {
        return std::unexpected(Error(ErrorCode::invalidArgument, "bad suite name \"" + std::string(suiteName) + "\""));
    }
    if (auto made = PrivateFile::makeFolder(folder); !made) {
        return std::unexpected(made.error());
    }
    std::shared_ptr<UserDefaults> defaults(new UserDefaults(folder / (std::string(suiteName) + ".json")));
    {
        // refreshLocked needs the mutex held, even though no one else has this object yet.
        const std::lock_guard lock(defaults->m_mutex);
        defaults->refreshLocked();
    }
    return defaults;
}

std::expected<std::shared_ptr<UserDefaults>, Error> UserDefaults::openSuite(std::string_view suiteName)
{
    return open(suiteName, defaultFolder());
}

// Without a file, refreshes return at once and writes only clear the list of pending changes.
std::shared_ptr<UserDefaults> UserDefaults::makeInMemory()
{
    return std::shared_ptr<UserDefaults>(new UserDefaults(std::nullopt));
}

// Relative or empty variables are passed over, as such a path would depend on the working
// directory. Without a usable HOME the temporary folder takes its place.
std::filesystem::path UserDefaults::defaultFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "vexlo";
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path base =
        home != nullptr && home[0] == '/' ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / ".config" / "vexlo";
}

// Opens the store on the first call and hands out the same one afterwards. If opening fails, an
// in-memory store fills the slot, so callers still get a store, but its values end with the
// process and opening is not tried again while it is there.
std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    const std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) {
        auto opened = open(standardSuiteName, defaultFolder());
        slot = opened ? std::move(*opened) : makeInMemory();
    }
    return slot;
}

// Passing null empties the slot, and the next standard() opens the store anew. Holders of the
// earlier store keep it alive through their own pointers.
void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults)
{
    const std::lock_guard lock(standardMutex());
    standardSlot() = std::move(defaults);
}

// Brings m_values up to date: the file's content first, then the pending changes on top. It is
// const because the getters call it.
void UserDefaults::refreshLocked() const
{
    if (!m_file) {
        return;
    }
    struct stat info {};
    if (::stat(m_file->c_str(), &info) != 0) {
        // No file (yet, or removed by someone): nothing stored but our pending changes.
        if (m_loaded) {
            // The identity goes together with the values, so a file that comes back is read again.
            m_values.clear();
            m_loaded.reset();
        }
    } else {
        // Taken before the file is read. If the file is replaced in between, the newer content is
        // stored under the older identity, and the next call sees a difference and reads again.
        FileIdentity identity{info.st_dev, info.st_ino, info.st_size,
                              static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
        if (m_loaded && *m_loaded == identity) {
            return;
        }
        std::ifstream in(*m_file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto decoded = in ? detail::decodeDefaults(buffer.str()) : std::unexpected(Error(ErrorCode::io, "cannot read"));
        if (decoded) {
            m_values = std::move(*decoded);
            m_loaded = std::make_unique<FileIdentity>(identity);
        } else {
            // Keep the unreadable file for inspection and start afresh.
            const std::filesystem::path movedTo = m_file->string() + ".corrupt-" + timestamp();
            std::error_code error;
            std::filesystem::rename(*m_file, movedTo, error);
            // An empty second path says that the file could not be moved and is still in place. A
            // later report replaces this one.
            m_corruptReport = CorruptFileReport{
                *m_file, error ? std::filesystem::path() : movedTo,
                decoded.error().message + (error ? " (could not move it aside: " + error.message() + ")" : "")};
            m_values.clear();
            m_loaded.reset();
        }
    }
    // Unsaved changes win over the file, and an entry without a value stands for a removal: a file
    // with a=1 and b=2 and pending changes a=5 and b removed leave just a=5.
    for (const auto& [key, value] : m_pending) {
        if (value) {
            m_values.insert_or_assign(key, *value);
        } else {
            m_values.erase(key);
        }
    }
}

// Writes all pending changes at once. After a failed write m_pending is kept, so the next change
// or synchronize tries again.
std::expected<void, Error> UserDefaults::writePendingLocked()
{
    if (!m_file) {
        // m_values already holds the changes, and with no file there is nothing left to do.
        m_pending.clear();
        return {};
    }
    // Held until return, so that refresh, merge and write form one step for other writers using
    // the same lock file. The refresh must come after it: otherwise a change made by another
    // writer in between would be overwritten with old values.
    const detail::FileLock fileLock(m_file->string() + ".lock");
    refreshLocked();
    if (m_pending.empty()) {
        return {};
    }
    auto written = PrivateFile::writeAtomically(*m_file, detail::encodeDefaults(m_values));
    if (!written) {
        return written;
    }
    m_pending.clear();
    // Remembers the file just written, so the next refresh need not read it back. If stat fails,
    // the old identity stays and the file is looked at again.
    struct stat info {};
    if (::stat(m_file->c_str(), &info) == 0) {
        m_loaded = std::make_unique<FileIdentity>(
            FileIdentity{info.st_dev, info.st_ino, info.st_size,
                         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    return {};
}

std::expected<void, Error> UserDefaults::changeLocked(std::string_view key, std::optional<DefaultsValue> value)
{
    // Settings are often saved again with the value they hold (at every start): such a save
    // costs no write and no flush, unless an earlier failed write still waits. Compared with the
    // file as it is now, so a value another writer changed since is written back.
    if (m_file && m_pending.empty()) {
        refreshLocked();
        const auto stored = m_values.find(std::string(key));
        // Nothing to do if the value to set is already stored, or if the key to remove is already
        // absent.
        if (value ? stored != m_values.end() && stored->second == *value : stored == m_values.end()) {
            return {};
        }
    }
    if (value) {
        m_values.insert_or_assign(std::string(key), *value);
    } else {
        m_values.erase(std::string(key));
    }
    // Comes last because it moves value. A removal has to be recorded here: erasing the key from
    // m_values alone would let the next reload bring it back from the file.
    m_pending.insert_or_assign(std::string(key), std::move(value));
    return writePendingLocked();
}

// After an error the value still counts in this object and waits in m_pending for a later write.
std::expected<void, Error> UserDefaults::set(std::string_view key, DefaultsValue value)
{
    const std::lock_guard lock(m_mutex);
    return changeLocked(key, std::move(value));
}

// Removing a key that is not there succeeds.
std::expected<void, Error> UserDefaults::removeObject(std::string_view key)
{
    const std::lock_guard lock(m_mutex);
    return changeLocked(key, std::nullopt);
}

// Tries again to write changes left over from a failed write; with none waiting it only picks up
// what others have written.
std::expected<void, Error> UserDefaults::synchronize()
{
    const std::lock_guard lock(m_mutex);
    if (!m_pending.empty()) {
        return writePendingLocked();
    }
    refreshLocked();
    return {};
}

// Returns a copy made under the lock, so the caller can keep using it while other threads change
// the store.
std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const
{
    const std::lock_guard lock(m_mutex);
    refreshLocked();
    const auto found = m_values.find(std::string(key));
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Converts nothing: a stored number is reported as wrongType, not as text.
std::expected<std::string, DefaultsReadError> UserDefaults::string(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* text = value->asText()) {
        return *text;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

// Also takes booleans as 0 or 1 and reals that are whole numbers: 3.0 reads as 3, while 3.5 is
// wrongType.
std::expected<std::int64_t, DefaultsReadError> UserDefaults::integer(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* integer = value->asInteger()) {
        return *integer;
    }
    if (const auto* boolean = value->asBoolean()) {
        return *boolean ? 1 : 0;
    }
    if (const auto* real = value->asReal()) {
        // Whole values inside the 64-bit range only (2^63 itself is out of range).
        if (std::isfinite(*real) && std::trunc(*real) == *real && *real >= -9223372036854775808.0 &&
            *real < 9223372036854775808.0) {
            return static_cast<std::int64_t>(*real);
        }
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

// Integers and booleans are converted; an integer beyond 2^53 may be rounded, as a double cannot
// hold each of them exactly.
std::expected<double, DefaultsReadError> UserDefaults::real(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* real = value->asReal()) {
        return *real;
    }
    if (const auto* integer = value->asInteger()) {
        return static_cast<double>(*integer);
    }
    if (const auto* boolean = value->asBoolean()) {
        return *boolean ? 1.0 : 0.0;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

// Of the integers only 0 and 1 count as booleans; 2 is wrongType, and so is a real 1.0.
std::expected<bool, DefaultsReadError> UserDefaults::boolean(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* boolean = value->asBoolean()) {
        return *boolean;
    }
    if (const auto* integer = value->asInteger(); integer != nullptr && (*integer == 0 || *integer == 1)) {
        return *integer == 1;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

std::expected<DefaultsValue::Data, DefaultsReadError> UserDefaults::data(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* data = value->asData()) {
        return *data;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

// Hands back a copy of the whole array, so changes to it do not reach the store until it is set
// again.
std::expected<DefaultsValue::Array, DefaultsReadError> UserDefaults::array(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* array = value->asArray()) {
        return *array;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

std::expected<DefaultsValue::Dictionary, DefaultsReadError> UserDefaults::dictionary(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::unexpected(DefaultsReadError::absent);
    }
    if (const auto* dictionary = value->asDictionary()) {
        return *dictionary;
    }
    return std::unexpected(DefaultsReadError::wrongType);
}

// A snapshot that includes changes not yet written; later changes do not show in it.
DefaultsValue::Dictionary UserDefaults::dictionaryRepresentation() const
{
    const std::lock_guard lock(m_mutex);
    refreshLocked();
    return m_values;
}

// Takes no lock, as m_file is set in the constructor and not changed afterwards.
std::optional<std::filesystem::path> UserDefaults::file() const
{
    return m_file;
}

// Does not look at the file itself, so it reflects damage found by an earlier read or write.
std::optional<CorruptFileReport> UserDefaults::corruptFileReport() const
{
    const std::lock_guard lock(m_mutex);
    return m_corruptReport;
}

} // namespace Foundation
