/*
 * Opens a store, runs work on its connections, passes saved changes to contexts and finally
 * removes the store. Opening prepares the schema on the writer before a file store gets its reader
 * and checkpointer. Work then arrives as callbacks through read and write, each holding the lock
 * of the connection it uses. broadcast is separate from write: the caller invokes it with the
 * changes to announce. After destroy both connections are gone, and further work fails with
 * notPrepared.
 */
#include "StoreCoordinator.h"

#include <system_error>

#include "ObjectContextImpl.h"
#include "Schema.h"
#include "SqliteConnection.h"
#include "VexloContainer/ObjectContext.h"
#include "WalCheckpointer.h"

namespace VexloContainer::detail {

std::expected<std::shared_ptr<StoreCoordinator>, Error>
StoreCoordinator::open(const std::optional<std::filesystem::path>& file)
{
    std::shared_ptr<StoreCoordinator> coordinator(new StoreCoordinator());
    coordinator->m_file = file;
    auto writer = file ? SqliteConnection::open(*file) : SqliteConnection::openInMemory();
    if (!writer) {
        return std::unexpected(writer.error());
    }
    if (auto schema = prepareSchema(**writer, file.has_value()); !schema) {
        return std::unexpected(schema.error());
    }
    coordinator->m_writer = std::move(*writer);
    // Only a file can be shared by two connections; each ":memory:" connection is its own
    // database, so an in-memory store sends its reads to the writer.
    if (file) {
        auto reader = SqliteConnection::open(*file);
        if (!reader) {
            return std::unexpected(reader.error());
        }
        if (auto configured = configureConnection(**reader, true); !configured) {
            return std::unexpected(configured.error());
        }
        coordinator->m_reader = std::move(*reader);
        auto checkpointer = WalCheckpointer::open(*file);
        if (!checkpointer) {
            return std::unexpected(checkpointer.error());
        }
        coordinator->m_checkpointer = std::move(*checkpointer);
        coordinator->m_checkpointer->install(*coordinator->m_writer);
    }
    return coordinator;
}

StoreCoordinator::~StoreCoordinator()
{
    std::lock_guard lock(m_writeMutex);
    stopCheckpointer();
}

// Called with the write lock held: no commit can ask the checkpointer while it goes.
void StoreCoordinator::stopCheckpointer()
{
    // The writer's commits call the checkpointer, so it is detached before being destroyed. After
    // destroy there is no writer left to detach from.
    if (m_writer) {
        WalCheckpointer::uninstall(*m_writer);
    }
    m_checkpointer.reset();
}

std::expected<void, Error> StoreCoordinator::read(const Work& work)
{
    if (!m_reader) {
        return write(work);
    }
    std::lock_guard lock(m_readMutex);
    if (!m_reader) {
        return std::unexpected(Error::make(Error::Code::notPrepared, "the store was removed"));
    }
    return work(*m_reader);
}

std::expected<void, Error> StoreCoordinator::write(const Work& work)
{
    // The lock is held for the whole of `work` and is not recursive: `work` must not call write
    // again, nor read on an in-memory store.
    std::lock_guard lock(m_writeMutex);
    if (!m_writer) {
        return std::unexpected(Error::make(Error::Code::notPrepared, "the store was removed"));
    }
    return work(*m_writer);
}

void StoreCoordinator::addContext(const std::shared_ptr<ObjectContext>& context)
{
    std::lock_guard lock(m_contextsMutex);
    // Contexts are held weakly and do not unregister, so dead entries are swept out on each
    // addition.
    std::erase_if(m_contexts, [](const auto& weak) { return weak.expired(); });
    m_contexts.push_back(context);
}

void StoreCoordinator::broadcast(const StoreChanges& changes)
{
    // Live contexts are collected under the lock but called after it is released, so a callback
    // may add a context without deadlocking.
    std::vector<std::shared_ptr<ObjectContext>> contexts;
    {
        std::lock_guard lock(m_contextsMutex);
        for (const auto& weak : m_contexts) {
            if (auto context = weak.lock()) {
                contexts.push_back(std::move(context));
            }
        }
    }
    for (const auto& context : contexts) {
        std::weak_ptr<ObjectContext> weak = context;
        // The task may run after broadcast returns, so it copies `changes`. It holds the context
        // weakly, so a waiting task does not keep it alive.
        context->perform([weak, changes] {
            if (auto alive = weak.lock()) {
                alive->impl().didReceive(*alive, changes);
            }
        });
    }
    m_didSave.send(changes);
}

std::expected<void, Error> StoreCoordinator::destroy()
{
    // Both locks are taken together without risk of deadlock, and running work finishes before the
    // connections close.
    std::scoped_lock lock(m_writeMutex, m_readMutex);
    stopCheckpointer();
    m_reader.reset();
    m_writer.reset();
    if (!m_file) {
        return {};
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code error;
        // A file that does not exist sets no error, so absent WAL companions are fine. The first
        // real failure ends the loop and leaves later files in place.
        std::filesystem::remove(m_file->string() + suffix, error);
        if (error) {
            return std::unexpected(Error::make(Error::Code::io, "cannot delete the store file: " + error.message()));
        }
    }
    return {};
}

} // namespace VexloContainer::detail
