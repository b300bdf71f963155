#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Fail.h"
#include "Reactive/Future.h"
#include "Reactive/Just.h"
#include "Reactive/Void.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/MergePolicy.h"
#include "VexloContainer/ObjectID.h"
#include "VexloContainer/StoreChanges.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// A unit of work over the store, confined to one queue: the main context to the main queue, a
/// background context to its own serial queue. It keeps one object per record it has loaded
/// (identity map), and the inserts, changes and deletions made through its objects until save(),
/// which writes them in one transaction and then tells every context of the store what changed.
/// Its fetches see its own unsaved inserts and changes and leave out its unsaved deletions.
/// Thread contract: perform() from any thread, performAndWait() from any thread but the main
/// thread for a context off the main queue; everything else on the context's queue (inside a
/// perform block, or on the main thread for the main context).
class VEXLOCONTAINER_EXPORT ObjectContext final : public std::enable_shared_from_this<ObjectContext> {
public:
    enum class ConcurrencyType { mainQueue, privateQueue };

    struct Impl;
    /// Made by ManagerContainer (Impl is private to the store).
    explicit ObjectContext(std::unique_ptr<Impl> impl);
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    // --- Queue ------------------------------------------------------------------------------
    [[nodiscard]] ConcurrencyType concurrencyType() const noexcept;
    [[nodiscard]] Dispatch::DispatchQueue& queue() const noexcept;
    /// Runs `block` later on the context's queue.
    void perform(Dispatch::Action block);
    /// Runs `block` on the context's queue and waits for its result; inline when already there.
    /// The main thread never waits for another queue (the window would freeze while that queue
    /// saves a page, and work there that waits for the main queue in turn would never end):
    /// called there for a context off the main queue it logs an error naming `caller` and, in
    /// debug builds (the tests'), aborts; a release build goes on and waits. Such a caller uses
    /// perform() and hands the outcome back to the main queue.
    template <class Block>
    auto performAndWait(Block&& block, std::source_location caller = std::source_location::current())
    {
        checkWaitAllowed(caller);
        return queue().sync(std::forward<Block>(block));
    }

    // --- Settings ---------------------------------------------------------------------------
    [[nodiscard]] std::string name() const;
    void setName(std::string name);
    [[nodiscard]] MergePolicy mergePolicy() const noexcept;
    void setMergePolicy(MergePolicy policy) noexcept;
    /// Whether saves of other contexts are merged into this one's objects (on its queue).
    [[nodiscard]] bool automaticallyMergesChangesFromParent() const noexcept;
    void setAutomaticallyMergesChangesFromParent(bool merges) noexcept;

    // --- Unit of work -----------------------------------------------------------------------
    /// Inserts an object made without a context; it is written by the next save.
    void insert(const std::shared_ptr<ManagedObject>& object);
    /// A new object of `Entity` inserted into this context.
    template <class Entity>
    std::shared_ptr<Entity> insertNewObject()
    {
        return Entity::create(shared_from_this());
    }
    /// Marks `object` for deletion (an unsaved insert is simply dropped). Records that must go
    /// with it by the delete rules (an activity's samples) go too; links to it are cleared.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);
    /// Unsaved inserts, changes or deletions exist.
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] std::vector<std::shared_ptr<ManagedObject>> insertedObjects() const;
    [[nodiscard]] std::vector<std::shared_ptr<ManagedObject>> updatedObjects() const;
    [[nodiscard]] std::vector<std::shared_ptr<ManagedObject>> deletedObjects() const;
    /// Writes every pending change in one transaction. On failure nothing is written and the
    /// context keeps its changes. Saving without changes does nothing.
    std::expected<void, Error> save();
    /// Drops every pending change: inserts vanish, changed objects get their stored values back.
    void rollback();
    /// Reloads every loaded object without changes from the store; changed ones keep their
    /// changed values (and take the store's for the rest).
    void refreshAllObjects();
    /// Does nothing: a context processes every change as it is made, so there is never anything
    /// pending to process. Callers that flush before reading may keep calling it.
    void processPendingChanges() {}
    /// Forgets every loaded object and pending change.
    void reset();

    // --- Fetching ---------------------------------------------------------------------------
    template <class Entity>
    std::expected<std::vector<std::shared_ptr<Entity>>, Error> fetch(const FetchRequest<Entity>& request)
    {
        auto objects = fetchObjects(request.spec());
        if (!objects) {
            return std::unexpected(objects.error());
        }
        std::vector<std::shared_ptr<Entity>> result;
        result.reserve(objects->size());
        for (auto& object : *objects) {
            result.push_back(std::static_pointer_cast<Entity>(std::move(object)));
        }
        return result;
    }
    template <class Entity>
    std::expected<std::size_t, Error> count(const FetchRequest<Entity>& request)
    {
        auto objects = fetchObjects(request.spec());
        if (!objects) {
            return std::unexpected(objects.error());
        }
        return objects->size();
    }
    /// The object for an identifier, loaded when needed; null when the record does not exist.
    std::expected<std::shared_ptr<ManagedObject>, Error> existingObject(const ObjectID& objectID);
    /// A list that re-runs `request` whenever a save touches its entity.
    template <class Entity>
    std::shared_ptr<LiveFetchResults<Entity>> liveFetch(FetchRequest<Entity> request)
    {
        auto results = std::make_shared<LiveFetchResults<Entity>>(std::move(request));
        registerLiveQuery(results);
        results->rerun(*this);
        return results;
    }

    /// The untyped fetch behind fetch().
    std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error> fetchObjects(const detail::FetchSpec& spec);

    // --- Batch deletion (in the store, without loading records) ------------------------------
    /// Deletes every record the request selects (its sort and limit are ignored) in one
    /// transaction; the delete rules apply. Pending changes of this context are not saved.
    /// The deletion is merged into this context and announced to every other context.
    /// Returns the deleted records' identifiers.
    template <class Entity>
    std::expected<std::vector<ObjectID>, Error> executeBatchDelete(const FetchRequest<Entity>& request)
    {
        return batchDelete(request.spec());
    }
    /// The same for a list of objects' identifiers (temporary ones are skipped).
    std::expected<std::vector<ObjectID>, Error> executeBatchDelete(const std::vector<ObjectID>& objectIDs);

    /// Applies another save's changes to this context's objects (forgets deleted records,
    /// reloads changed ones by the merge policy). Call on the context's queue.
    void mergeChanges(const StoreChanges& changes);
    /// mergeChanges on each context, each on its own queue: during the call for the caller's
    /// own, queued on the others' (no thread waits for another queue).
    static void mergeChangesFromRemoteContextSave(const StoreChanges& changes,
                                                  const std::vector<std::shared_ptr<ObjectContext>>& contexts);

    // --- One-shot operations. Each returns a publisher that replays its one outcome to every
    // subscriber. Called on the context's queue, the work is done during the call; called from
    // any other thread it is queued on the context's queue (no thread waits for it) and every
    // subscriber hears the outcome on that queue, one turn of it after the work.

    /// Saves when there are changes, then yields `object`. A failed save leaves the changes.
    template <class Entity>
    Reactive::AnyPublisher<std::shared_ptr<Entity>, Error> saveAndReturn(std::shared_ptr<Entity> object)
    {
        return outcomeOf<std::shared_ptr<Entity>>(
            [object = std::move(object)](ObjectContext& on) -> std::expected<std::shared_ptr<Entity>, Error> {
                if (auto saved = on.hasChanges() ? on.save() : std::expected<void, Error>{}; !saved) {
                    return std::unexpected(saved.error());
                }
                return object;
            });
    }
    /// Every result of `request`, in its order and within its limit.
    template <class Entity>
    Reactive::AnyPublisher<std::vector<std::shared_ptr<Entity>>, Error>
    fetchRequest(const FetchRequest<Entity>& request)
    {
        return outcomeOf<std::vector<std::shared_ptr<Entity>>>(
            [request](ObjectContext& on) { return on.fetch(request); });
    }
    /// The first result of `request`, or null (finding nothing is no failure).
    template <class Entity>
    Reactive::AnyPublisher<std::shared_ptr<Entity>, Error> fetchFirst(const FetchRequest<Entity>& request)
    {
        return outcomeOf<std::shared_ptr<Entity>>(
            [request](ObjectContext& on) -> std::expected<std::shared_ptr<Entity>, Error> {
                auto result = on.fetch(request);
                if (!result) {
                    return std::unexpected(result.error());
                }
                return result->empty() ? nullptr : result->front();
            });
    }
    /// Deletes exactly these objects from the store by one batch deletion (nothing is saved),
    /// then merges the deletion into this context. An object whose record has left its context
    /// (the store removed it: it keeps a number that no longer names its record) fails the whole
    /// call with `objectContextNull` and nothing is deleted; one never saved names no record and
    /// is passed over. Read on the caller's thread, which is the objects' context's.
    template <class Entity>
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<std::shared_ptr<Entity>>& objects)
    {
        std::vector<ObjectID> ids;
        ids.reserve(objects.size());
        for (const auto& object : objects) {
            if (!object) {
                continue;
            }
            if (!object->objectID().isTemporaryID() && !object->managedObjectContext()) {
                return Reactive::Fail<Reactive::Void, Error>(
                    Error::make(Error::Code::objectContextNull, "the object's record has left its context"));
            }
            ids.push_back(object->objectID());
        }
        return outcomeOf<Reactive::Void>(
            [ids = std::move(ids)](ObjectContext& on) -> std::expected<Reactive::Void, Error> {
                if (auto deleted = on.executeBatchDelete(ids); !deleted) {
                    return std::unexpected(deleted.error());
                }
                return Reactive::Void{};
            });
    }
    template <class Entity>
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::shared_ptr<Entity>& object)
    {
        return remove(std::vector<std::shared_ptr<Entity>>{object});
    }
    /// Runs `block` with this context on its queue; its failure becomes the publisher's. Saves
    /// nothing by itself.
    Reactive::AnyPublisher<Reactive::Void, Error>
    performBackgroundTask(std::function<std::expected<void, Error>(ObjectContext&)> block);

    [[nodiscard]] Impl& impl() const noexcept { return *m_impl; }

private:
    /// The main thread's wait for another queue, refused (see performAndWait()).
    void checkWaitAllowed(const std::source_location& caller) const;
    /// `work`'s outcome as a one-shot operation's publisher (see above).
    template <class O>
    Reactive::AnyPublisher<O, Error> outcomeOf(std::function<std::expected<O, Error>(ObjectContext&)> work)
    {
        if (queue().isCurrent()) {
            auto result = work(*this);
            if (!result) {
                return Reactive::Fail<O, Error>(result.error());
            }
            return Reactive::Just(std::move(*result)).template setFailureType<Error>();
        }
        auto self = shared_from_this();
        using Outcome = Reactive::Future<O, Error>;
        // The publisher holds the context, so its queue is there for a subscriber that comes
        // after the outcome.
        return Outcome([&self, &work](typename Outcome::Promise promise) {
                   self->perform(
                       [self, work = std::move(work), promise = std::move(promise)] { promise(work(*self)); });
               })
            .receiveOn(queue())
            .map([self](const O& value) { return value; });
    }
    void registerLiveQuery(const std::shared_ptr<detail::LiveQuery>& query);
    std::expected<std::vector<ObjectID>, Error> batchDelete(const detail::FetchSpec& spec);

    std::unique_ptr<Impl> m_impl;
};

} // namespace VexloContainer
