#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Fail.h"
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
/// Thread contract: perform() and performAndWait() from any thread; everything else on the
/// context's queue (inside a perform block, or on the main thread for the main context).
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
    template <class Block>
    auto performAndWait(Block&& block)
    {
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
    /// mergeChanges on each context, each on its own queue (waiting for it).
    static void mergeChangesFromRemoteContextSave(const StoreChanges& changes,
                                                  const std::vector<std::shared_ptr<ObjectContext>>& contexts);

    // --- One-shot operations (done during the call, on the context's queue; the caller waits).
    // Each returns a publisher that replays the one outcome to every subscriber.

    /// Saves when there are changes, then yields `object`. A failed save leaves the changes.
    template <class Entity>
    Reactive::AnyPublisher<std::shared_ptr<Entity>, Error> saveAndReturn(std::shared_ptr<Entity> object)
    {
        auto saved = performAndWait([this] { return hasChanges() ? save() : std::expected<void, Error>{}; });
        if (!saved) {
            return Reactive::Fail<std::shared_ptr<Entity>, Error>(saved.error());
        }
        return Reactive::Just(std::move(object)).template setFailureType<Error>();
    }
    /// Every result of `request`, in its order and within its limit.
    template <class Entity>
    Reactive::AnyPublisher<std::vector<std::shared_ptr<Entity>>, Error>
    fetchRequest(const FetchRequest<Entity>& request)
    {
        auto result = performAndWait([this, &request] { return fetch(request); });
        if (!result) {
            return Reactive::Fail<std::vector<std::shared_ptr<Entity>>, Error>(result.error());
        }
        return Reactive::Just(std::move(*result)).template setFailureType<Error>();
    }
    /// The first result of `request`, or null (finding nothing is no failure).
    template <class Entity>
    Reactive::AnyPublisher<std::shared_ptr<Entity>, Error> fetchFirst(const FetchRequest<Entity>& request)
    {
        auto result = performAndWait([this, &request] { return fetch(request); });
        if (!result) {
            return Reactive::Fail<std::shared_ptr<Entity>, Error>(result.error());
        }
        std::shared_ptr<Entity> first = result->empty() ? nullptr : result->front();
        return Reactive::Just(std::move(first)).template setFailureType<Error>();
    }
    /// Deletes exactly these objects from the store by one batch deletion (nothing is saved),
    /// then merges the deletion into this context.
    template <class Entity>
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<std::shared_ptr<Entity>>& objects)
    {
        std::vector<ObjectID> ids;
        ids.reserve(objects.size());
        for (const auto& object : objects) {
            if (object) {
                ids.push_back(object->objectID());
            }
        }
        auto result = performAndWait([this, &ids] { return executeBatchDelete(ids); });
        if (!result) {
            return Reactive::Fail<Reactive::Void, Error>(result.error());
        }
        return Reactive::Just(Reactive::Void{}).template setFailureType<Error>();
    }
    template <class Entity>
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::shared_ptr<Entity>& object)
    {
        return remove(std::vector<std::shared_ptr<Entity>>{object});
    }
    /// Runs `block` with this context on its queue; its failure becomes the publisher's. Saves
    /// nothing by itself.
    Reactive::AnyPublisher<Reactive::Void, Error>
    performBackgroundTask(const std::function<std::expected<void, Error>(ObjectContext&)>& block);

    [[nodiscard]] Impl& impl() const noexcept { return *m_impl; }

private:
    void registerLiveQuery(const std::shared_ptr<detail::LiveQuery>& query);
    std::expected<std::vector<ObjectID>, Error> batchDelete(const detail::FetchSpec& spec);

    std::unique_ptr<Impl> m_impl;
};

} // namespace VexloContainer
