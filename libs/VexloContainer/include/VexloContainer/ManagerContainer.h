#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "Reactive/Void.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/StoreChanges.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

namespace detail {
class StoreCoordinator;
}

/// The local store: one SQLite file named after the stack ("<nameStack>.sqlite", WAL mode) or an
/// in-memory database, the main context (main queue) and background contexts (each on its own
/// serial queue), and whole-store operations. One per process; the program prepares it once at
/// start-up and uses it only after the preparation succeeded.
/// Thread contract: prepare(), the batch deletions, save(), refresh() and retrieve() touch the
/// main context and run on the main thread; newBackgroundContext(), insert(), update(),
/// remove() and didSave() from any thread.
class VEXLOCONTAINER_EXPORT ManagerContainer {
public:
    explicit ManagerContainer(std::string nameStack);
    ~ManagerContainer();
    ManagerContainer(const ManagerContainer&) = delete;
    ManagerContainer& operator=(const ManagerContainer&) = delete;

    [[nodiscard]] const std::string& nameStack() const noexcept { return m_nameStack; }

    /// Opens (creating when missing) "<storeDirectory>/<nameStack>.sqlite", or a fresh
    /// in-memory store when `inMemory` (then the folder is not used), and brings its schema up
    /// to date. The work is done during the call; the future replays the outcome:
    /// cannotCreateStack when the folder is missing or cannot be made, cannotLoadPersistentStore
    /// (cause: corrupt, schemaTooNew, io, ...) when the store cannot be opened. A failure leaves
    /// an earlier preparation in place; a success replaces it (earlier contexts stay with the
    /// earlier store).
    Reactive::AnyPublisher<Reactive::Void, Error> prepare(const std::optional<std::filesystem::path>& storeDirectory,
                                                          bool inMemory);
    /// A successful preparation has been made.
    [[nodiscard]] bool isPrepared() const;
    /// The store file, none for an in-memory store or before preparation.
    [[nodiscard]] std::optional<std::filesystem::path> storeFile() const;

    /// The main-queue context (merging other contexts' saves, object-trump policy), named
    /// "Main Context"; null before a successful preparation.
    [[nodiscard]] std::shared_ptr<ObjectContext> mainObjectContext() const;
    /// A new background context on its own serial queue, with the same settings; null before
    /// a successful preparation.
    [[nodiscard]] std::shared_ptr<ObjectContext> newBackgroundContext() const;

    /// Saves the main context when it has changes.
    std::expected<void, Error> save();
    /// Reloads every unchanged object of the main context from the store.
    void refresh();
    /// Batch-deletes every InfoBlock, then every MediaItem (activities keep their data and
    /// lose their link to the class).
    std::expected<void, Error> removeMedias();
    /// Batch-deletes every User (their sign-in records go with them), then the catalogue, then
    /// saves the main context. Activities, samples, instructors and known sensors stay.
    std::expected<void, Error> deleteAllEntities();
    /// Batch-deletes the rider's activities that have an activityUrl (their samples go with
    /// them); the rider's other activities and other riders' stay.
    std::expected<void, Error> removeActivitiesUploaded(const Uuid& userUUID);
    /// Closes the store and deletes its file (and WAL companions); an in-memory store is only
    /// dropped. The contexts stay, without a store behind them.
    std::expected<void, Error> removePersistenCoordinator();

    /// Saves `entity`'s context on that context's queue (asynchronously); objectContextNull for
    /// an object without a context. The future completes on the context's queue.
    Reactive::AnyPublisher<Reactive::Void, Error> insert(const std::shared_ptr<ManagedObject>& entity);
    Reactive::AnyPublisher<Reactive::Void, Error> update(const std::shared_ptr<ManagedObject>& entity);
    /// Deletes `entity` from its context and saves it, as insert().
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::shared_ptr<ManagedObject>& entity);
    /// Runs `request` on the main context during the call.
    template <class Entity>
    Reactive::AnyPublisher<std::vector<std::shared_ptr<Entity>>, Error> retrieve(const FetchRequest<Entity>& request)
    {
        auto context = mainObjectContext();
        if (!context) {
            return Reactive::Fail<std::vector<std::shared_ptr<Entity>>, Error>(notPreparedError());
        }
        auto result = context->fetch(request);
        if (!result) {
            return Reactive::Fail<std::vector<std::shared_ptr<Entity>>, Error>(result.error());
        }
        return Reactive::Just(std::move(*result)).template setFailureType<Error>();
    }

    /// What each save and batch deletion changed, on the thread that made it.
    [[nodiscard]] Reactive::AnyPublisher<StoreChanges, Reactive::Never> didSave() const;

private:
    enum class SaveAction { insert, update, remove };
    Reactive::AnyPublisher<Reactive::Void, Error> saveObjectContext(const std::shared_ptr<ManagedObject>& entity,
                                                                    SaveAction action);
    static Error notPreparedError();
    template <class Entity>
    std::expected<void, Error> batchDeleteAll();

    std::string m_nameStack;
    mutable std::mutex m_mutex;
    std::shared_ptr<detail::StoreCoordinator> m_coordinator;
    std::shared_ptr<ObjectContext> m_mainContext;
    Reactive::PassthroughSubject<StoreChanges> m_didSave;
    Reactive::AnyCancellable m_didSaveForwarding;
};

} // namespace VexloContainer
