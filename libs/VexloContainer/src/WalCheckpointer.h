#pragma once

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "VexloContainer/Error.h"

namespace VexloContainer::detail {

class SqliteConnection;

/// Copies a store's write-ahead log back into the database file on a thread of its own, so a
/// save never pays for it. SQLite would otherwise checkpoint inside the commit that lets the log
/// pass its threshold (tens of milliseconds after a large save or delete). `install` turns the
/// writer's automatic checkpoint into a request to this thread; the checkpoint is passive, so
/// it never blocks readers or writers and simply stops where a reader still needs the log.
/// Thread contract: `request` from any thread (SQLite calls it after a commit); the rest from
/// the owner.
class WalCheckpointer {
public:
    /// Log size, in pages, from which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int kThresholdPages = 1000;

    /// Opens its own connection to `file` and starts its thread.
    static std::expected<std::unique_ptr<WalCheckpointer>, Error> open(const std::filesystem::path& file);
    /// Stops the thread (after a checkpoint under way) and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Makes `writer`'s commits past the threshold request a checkpoint here instead of running
    /// one themselves. `uninstall` before this object goes.
    void install(SqliteConnection& writer);
    static void uninstall(SqliteConnection& writer);

    /// Asks for a checkpoint soon; requests that come while one is pending are one.
    void request();
    /// Checkpoints run so far (for tests: they wait on it instead of sleeping).
    [[nodiscard]] std::uint64_t completed() const;
    /// Waits until more than `count` checkpoints ran, at most `bound`; false when the bound passed.
    bool waitUntilCompleted(std::uint64_t count, std::chrono::milliseconds bound) const;

private:
    explicit WalCheckpointer(std::unique_ptr<SqliteConnection> connection);
    void run(const std::stop_token& stop);

    std::unique_ptr<SqliteConnection> m_connection; // used by the thread only
    mutable std::mutex m_mutex;                     // guards the two members below
    mutable std::condition_variable_any m_changed;
    bool m_requested = false;
    std::uint64_t m_completed = 0;
    std::jthread m_thread; // last: stops and joins before the members above go
};

} // namespace VexloContainer::detail
