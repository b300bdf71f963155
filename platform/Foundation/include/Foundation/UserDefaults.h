#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/DefaultsValue.h"
#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"

namespace Foundation {

/// Why a typed read gave no value.
enum class DefaultsReadError {
    absent,    ///< nothing is stored under the key
    wrongType, ///< something is stored, but not of the asked kind
};

/// What happened when a suite's file could not be read: the file was moved aside (it is kept for
/// inspection) and the suite started empty.
struct FOUNDATION_EXPORT CorruptFileReport {
    std::filesystem::path file;    ///< the suite's file
    std::filesystem::path movedTo; ///< where the unreadable file now is
    std::string reason;            ///< why it could not be read
};

/// Small typed settings that outlive the process, one suite per JSON file ("<suite>.json") in
/// the program's configuration folder ($XDG_CONFIG_HOME/vexlo, else ~/.config/vexlo).
///
/// Every change is written at once (temporary file, flushed, then rename), under an advisory lock
/// so two instances or processes on one file never lose each other's keys; storing the value a
/// key already holds (of the same kind), or removing an absent key, writes nothing. Every read
/// first picks up what another writer has stored since. A file that cannot be read is moved aside and reported
/// (`corruptFileReport`), never fatal. An in-memory suite serves tests.
///
/// Thread contract: every member may be called from any thread.
class FOUNDATION_EXPORT UserDefaults {
public:
    /// The suite name of the standard defaults.
    static constexpr std::string_view standardSuiteName = "standard";

    /// Opens (or creates on first write) the suite's file in `folder`. A suite name is 1 to 100
    /// characters of letters, digits, ".", "_" and "-", not starting with "."; anything else is
    /// `ErrorCode::invalidArgument`. A folder that cannot be created is `ErrorCode::io`.
    static std::expected<std::shared_ptr<UserDefaults>, Error> open(std::string_view suiteName,
                                                                    const std::filesystem::path& folder);
    /// Opens a named suite in `defaultFolder()`.
    static std::expected<std::shared_ptr<UserDefaults>, Error> openSuite(std::string_view suiteName);
    /// A suite that lives only in memory.
    static std::shared_ptr<UserDefaults> makeInMemory();

    /// $XDG_CONFIG_HOME/vexlo when that variable holds an absolute path, else $HOME/.config/vexlo.
    static std::filesystem::path defaultFolder();

    /// The standard suite: the one `setStandard` installed, else the "standard" suite of
    /// `defaultFolder()` opened on first use (in memory when that folder cannot be used).
    static std::shared_ptr<UserDefaults> standard();
    /// Installs the standard suite (the program at start-up, tests with an in-memory suite);
    /// none resets to the file in `defaultFolder()` at the next `standard()`.
    static void setStandard(std::shared_ptr<UserDefaults> defaults);

    /// The stored value, untyped; none when the key holds nothing.
    std::optional<DefaultsValue> object(std::string_view key) const;

    /// Typed reads. Numbers convert between kinds, so a value written as one kind reads as
    /// another where nothing is lost: a Boolean reads
    /// as integer 0 or 1 and as double; integers 0 and 1 read as Booleans; an integer reads as
    /// a double; a double with a whole value in range reads as an integer. Text never converts.
    std::expected<std::string, DefaultsReadError> string(std::string_view key) const;
    std::expected<std::int64_t, DefaultsReadError> integer(std::string_view key) const;
    std::expected<double, DefaultsReadError> real(std::string_view key) const;
    std::expected<bool, DefaultsReadError> boolean(std::string_view key) const;
    std::expected<DefaultsValue::Data, DefaultsReadError> data(std::string_view key) const;
    std::expected<DefaultsValue::Array, DefaultsReadError> array(std::string_view key) const;
    std::expected<DefaultsValue::Dictionary, DefaultsReadError> dictionary(std::string_view key) const;

    /// Stores the value and writes the file (nothing when the suite holds that value already).
    /// When the write fails the value is still kept in this instance and written again with the
    /// next change or `synchronize`; the error tells why.
    std::expected<void, Error> set(std::string_view key, DefaultsValue value);
    /// Removes the key (no error when it was absent).
    std::expected<void, Error> removeObject(std::string_view key);
    /// Writes what a failed write left pending and picks up other writers' changes.
    std::expected<void, Error> synchronize();

    /// Every key and value of the suite.
    DefaultsValue::Dictionary dictionaryRepresentation() const;

    /// The suite's file; none for an in-memory suite.
    std::optional<std::filesystem::path> file() const;
    /// The last time an unreadable file was moved aside by this instance, if ever.
    std::optional<CorruptFileReport> corruptFileReport() const;

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    struct FileIdentity;
    explicit UserDefaults(std::optional<std::filesystem::path> file);

    void refreshLocked() const;
    std::expected<void, Error> changeLocked(std::string_view key, std::optional<DefaultsValue> value);
    std::expected<void, Error> writePendingLocked();

    mutable std::mutex m_mutex;
    std::optional<std::filesystem::path> m_file;
    mutable DefaultsValue::Dictionary m_values;
    // Changes not yet on disk (none: removal), re-applied over every reload until written.
    std::map<std::string, std::optional<DefaultsValue>, std::less<>> m_pending;
    mutable std::unique_ptr<FileIdentity> m_loaded;
    mutable std::optional<CorruptFileReport> m_corruptReport;
};

} // namespace Foundation
