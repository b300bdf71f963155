#include "WalCheckpointer.h"

#include <sqlite3.h>

#include "SqliteConnection.h"

namespace VexloContainer::detail {

namespace {

int afterCommit(void* context, sqlite3* /*db*/, const char* /*schema*/, int pages)
{
    if (pages >= WalCheckpointer::kThresholdPages) {
        static_cast<WalCheckpointer*>(context)->request();
    }
    return SQLITE_OK;
}

} // namespace

std::expected<std::unique_ptr<WalCheckpointer>, Error> WalCheckpointer::open(const std::filesystem::path& file)
{
    auto connection = SqliteConnection::open(file);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    // A connection learns that the file keeps a log only when it first reads it; until then a
    // checkpoint on it does nothing.
    if (auto read = (*connection)->execute("SELECT count(*) FROM sqlite_master"); !read) {
        return std::unexpected(read.error());
    }
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(std::move(*connection)));
}

WalCheckpointer::WalCheckpointer(std::unique_ptr<SqliteConnection> connection)
    : m_connection(std::move(connection)), m_thread([this](const std::stop_token& stop) { run(stop); })
{}

// The thread member goes first: its stop request wakes the wait, and it is joined before the
// connection and the lock go.
WalCheckpointer::~WalCheckpointer() = default;

void WalCheckpointer::install(SqliteConnection& writer)
{
    // Replaces the connection's automatic checkpoint (SQLite keeps one hook per connection).
    sqlite3_wal_hook(writer.handle(), &afterCommit, this);
}

void WalCheckpointer::uninstall(SqliteConnection& writer)
{
    sqlite3_wal_hook(writer.handle(), nullptr, nullptr);
}

void WalCheckpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_changed.notify_all();
}

std::uint64_t WalCheckpointer::completed() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

bool WalCheckpointer::waitUntilCompleted(std::uint64_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, bound, [&] { return m_completed > count; });
}

void WalCheckpointer::run(const std::stop_token& stop)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, stop, [this] { return m_requested; })) {
                return; // stop asked while idle
            }
            m_requested = false;
        }
        // Passive: copies what no reader still needs and waits for nobody. A busy or failed
        // attempt leaves the log as it is; the next large commit asks again.
        (void)sqlite3_wal_checkpoint_v2(m_connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        {
            std::lock_guard lock(m_mutex);
            ++m_completed;
        }
        m_changed.notify_all();
    }
}

} // namespace VexloContainer::detail
