#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Reactive/PassthroughSubject.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/StoreChanges.h"

namespace VexloContainer {
class ObjectContext;
}

namespace VexloContainer::detail {

class SqliteConnection;
class WalCheckpointer;

/// Owns the store's connections and tells contexts what each save changed.
/// A file store has a writer and a reader connection (WAL lets reads go on during a save) and
/// copies its log back into the file on a thread of its own; an in-memory store has one
/// connection for both. Each connection is used under its own lock.
/// Thread contract: any thread.
class StoreCoordinator : public std::enable_shared_from_this<StoreCoordinator> {
public:
    /// Opens the file (created when missing), or an in-memory store when `file` is none, and
    /// brings its schema up to date.
    static std::expected<std::shared_ptr<StoreCoordinator>, Error>
    open(const std::optional<std::filesystem::path>& file);
    ~StoreCoordinator();

    using Work = std::function<std::expected<void, Error>(SqliteConnection&)>;
    /// Runs `work` with the reading connection, or fails with notPrepared once removed.
    std::expected<void, Error> read(const Work& work);
    /// Runs `work` with the writing connection.
    std::expected<void, Error> write(const Work& work);

    void addContext(const std::shared_ptr<ObjectContext>& context);
    /// Hands `changes` to every live context (on its own queue) and to didSave's subscribers.
    void broadcast(const StoreChanges& changes);
    [[nodiscard]] Reactive::AnyPublisher<StoreChanges, Reactive::Never> didSave() const { return m_didSave; }

    [[nodiscard]] const std::optional<std::filesystem::path>& file() const noexcept { return m_file; }
    /// The log checkpointer of a file store; null in memory or once removed.
    [[nodiscard]] WalCheckpointer* checkpointer() const noexcept { return m_checkpointer.get(); }
    /// Closes the connections and, for a file store, deletes the file and its WAL companions.
    std::expected<void, Error> destroy();

private:
    StoreCoordinator() = default;

    void stopCheckpointer();

    std::optional<std::filesystem::path> m_file;
    std::unique_ptr<WalCheckpointer> m_checkpointer; // before the writer whose commits call it
    std::mutex m_writeMutex;
    std::unique_ptr<SqliteConnection> m_writer;
    std::mutex m_readMutex;
    std::unique_ptr<SqliteConnection> m_reader;
    std::mutex m_contextsMutex;
    std::vector<std::weak_ptr<ObjectContext>> m_contexts;
    Reactive::PassthroughSubject<StoreChanges> m_didSave;
};

} // namespace VexloContainer::detail
