/*
 * Opens the store and hands out the contexts that work on it. prepare opens a coordinator, builds
 * the main context and forwards save notices to the container's own subject; until it succeeds,
 * saving and deleting return a notPrepared error and the context getters return null. A mutex
 * guards the coordinator, main context and forwarding subscription, and is released before longer
 * work begins. Insert, update and remove instead go through the context that the given object
 * already belongs to.
 */
#include "VexloContainer/ManagerContainer.h"

#include <cstdlib>

#include "Foundation/PrivateFile.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "ObjectContextImpl.h"
#include "Reactive/Future.h"
#include "StoreCoordinator.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/SharedResource.h"
#include "VexloContainer/User.h"

namespace VexloContainer {

const std::optional<std::filesystem::path>& SharedResource::urlModel()
{
    // Worked out once, on first use; later changes to the environment have no effect.
    static const std::optional<std::filesystem::path> folder = []() -> std::optional<std::filesystem::path> {
        // Only an absolute path counts, so an empty or relative value falls through to HOME.
        // "/data" gives "/data/VexloDezedoz", and a HOME of "/home/u" gives
        // "/home/u/.local/share/VexloDezedoz".
        if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
            return std::filesystem::path(data) / "VexloDezedoz";
        }
        if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
            return std::filesystem::path(home) / ".local" / "share" / "VexloDezedoz";
        }
        return std::nullopt;
    }();
    return folder;
}

namespace {

std::shared_ptr<ObjectContext> makeContext(const std::shared_ptr<detail::StoreCoordinator>& coordinator,
                                           ObjectContext::ConcurrencyType type, std::string name)
{
    auto context =
        std::make_shared<ObjectContext>(std::make_unique<ObjectContext::Impl>(coordinator, type, std::move(name)));
    // Policy and merging are set before the context is registered, so the coordinator never sees
    // it half configured.
    context->setMergePolicy(MergePolicy::mergeByPropertyObjectTrump);
    context->setAutomaticallyMergesChangesFromParent(true);
    coordinator->addContext(context);
    return context;
}

// Wraps a result already known as a publisher, so prepare and the early exits can return the same
// type as asynchronous work.
Reactive::AnyPublisher<Reactive::Void, Error> outcome(std::expected<void, Error> result)
{
    if (!result) {
        return Reactive::Fail<Reactive::Void, Error>(result.error());
    }
    return Reactive::Just(Reactive::Void{}).setFailureType<Error>();
}

} // namespace

ManagerContainer::ManagerContainer(std::string nameStack) : m_nameStack(std::move(nameStack)) {}

ManagerContainer::~ManagerContainer() = default;

Error ManagerContainer::notPreparedError()
{
    return Error::make(Error::Code::notPrepared, "the store has not been prepared");
}

Reactive::AnyPublisher<Reactive::Void, Error>
ManagerContainer::prepare(const std::optional<std::filesystem::path>& storeDirectory, bool inMemory)
{
    // Stays empty for an in-memory store; the coordinator is then opened without a file, and
    // storeDirectory is ignored.
    std::optional<std::filesystem::path> file;
    if (!inMemory) {
        if (!storeDirectory || storeDirectory->empty()) {
            return outcome(std::unexpected(Error::make(Error::Code::cannotCreateStack, "no folder for the store")));
        }
        // The folder must exist before the database file can be created in it.
        if (auto made = Foundation::PrivateFile::makeFolder(*storeDirectory); !made) {
            return outcome(std::unexpected(
                Error::make(Error::Code::cannotCreateStack, "cannot use the store folder " + made.error().message)));
        }
        // The stack name becomes the file name, so "Main" gives "Main.sqlite"; containers with
        // different names can share a folder.
        file = *storeDirectory / (m_nameStack + ".sqlite");
    }
    auto coordinator = detail::StoreCoordinator::open(file);
    if (!coordinator) {
        Error error = coordinator.error();
        // The specific code moves to cause before it is overwritten: a corrupt store is reported
        // as cannotLoadPersistentStore with corrupt as the cause.
        error.cause = error.code;
        error.code = Error::Code::cannotLoadPersistentStore;
        return outcome(std::unexpected(std::move(error)));
    }
    auto main = makeContext(*coordinator, ObjectContext::ConcurrencyType::mainQueue, "Main Context");
    // The handler captures a copy of the subject rather than this, so it does not depend on the
    // container's address or lifetime.
    auto subject = m_didSave;
    auto forwarding = (*coordinator)->didSave().sink([subject](const StoreChanges& changes) { subject.send(changes); });
    {
        // Everything that can fail is done by now, so a failed prepare leaves the earlier members
        // as they were. The three are replaced under one lock, so other threads do not see a
        // coordinator without its main context.
        std::lock_guard lock(m_mutex);
        m_coordinator = std::move(*coordinator);
        m_mainContext = std::move(main);
        m_didSaveForwarding = std::move(forwarding);
    }
    LogCentral::Logger::debug([&] { return "PersistentContainer " + m_nameStack + " - " + m_nameStack; }, __FILE__,
                              "PersistentContainer", LogCentral::GenericLogIdentifier);
    return outcome({});
}

bool ManagerContainer::isPrepared() const
{
    std::lock_guard lock(m_mutex);
    return m_coordinator != nullptr;
}

std::optional<std::filesystem::path> ManagerContainer::storeFile() const
{
    std::lock_guard lock(m_mutex);
    return m_coordinator ? m_coordinator->file() : std::nullopt;
}

std::shared_ptr<ObjectContext> ManagerContainer::mainObjectContext() const
{
    std::lock_guard lock(m_mutex);
    if (m_mainContext) {
        // Set again on each request, so a policy that a caller changed on the shared context does
        // not carry over to the next one.
        m_mainContext->setMergePolicy(MergePolicy::mergeByPropertyObjectTrump);
        m_mainContext->setAutomaticallyMergesChangesFromParent(true);
    }
    return m_mainContext;
}

std::shared_ptr<ObjectContext> ManagerContainer::newBackgroundContext() const
{
    std::shared_ptr<detail::StoreCoordinator> coordinator;
    {
        // The lock covers just the copy of the pointer. The copy keeps the coordinator alive while
        // the context is built.
        std::lock_guard lock(m_mutex);
        coordinator = m_coordinator;
    }
    if (!coordinator) {
        return nullptr;
    }
    return makeContext(coordinator, ObjectContext::ConcurrencyType::privateQueue, "Background Context");
}

Reactive::AnyPublisher<StoreChanges, Reactive::Never> ManagerContainer::didSave() const
{
    // Comes from the container's own subject, so it can be subscribed to before prepare has run
    // and still gets later saves.
    return m_didSave;
}

std::expected<void, Error> ManagerContainer::save()
{
    auto context = mainObjectContext();
    if (!context) {
        return std::unexpected(notPreparedError());
    }
    // With nothing to save this succeeds without calling the context's save.
    return context->hasChanges() ? context->save() : std::expected<void, Error>{};
}

void ManagerContainer::refresh()
{
    if (auto context = mainObjectContext()) {
        context->refreshAllObjects();
        context->processPendingChanges();
    }
}

template <class Entity>
std::expected<void, Error> ManagerContainer::batchDeleteAll()
{
    auto context = mainObjectContext();
    if (!context) {
        return std::unexpected(notPreparedError());
    }
    // A request without a predicate matches every record of the entity. The result of the delete
    // is dropped and only an error is passed on.
    auto removed = context->executeBatchDelete(FetchRequest<Entity>{});
    if (!removed) {
        return std::unexpected(removed.error());
    }
    return {};
}

std::expected<void, Error> ManagerContainer::removeMedias()
{
    // Blocks link to media items, so they go first; if that fails, the media items are left alone.
    if (auto blocks = batchDeleteAll<InfoBlock>(); !blocks) {
        return blocks;
    }
    return batchDeleteAll<MediaItem>();
}

std::expected<void, Error> ManagerContainer::deleteAllEntities()
{
    // The steps are separate deletes, not one transaction here: if removing the media fails, the
    // users are already gone.
    if (auto users = batchDeleteAll<User>(); !users) {
        return users;
    }
    if (auto medias = removeMedias(); !medias) {
        return medias;
    }
    // No null check is needed, as the deletes above have already returned notPrepared when there
    // was no main context.
    auto context = mainObjectContext();
    return context->save();
}

std::expected<void, Error> ManagerContainer::removeActivitiesUploaded(const Uuid& userUUID)
{
    auto context = mainObjectContext();
    if (!context) {
        return std::unexpected(notPreparedError());
    }
    // Which activities count as uploaded is decided by the request Activity builds for this user.
    auto removed = context->executeBatchDelete(Activity::activitiesUploaded(userUUID));
    if (!removed) {
        return std::unexpected(removed.error());
    }
    return {};
}

std::expected<void, Error> ManagerContainer::removePersistenCoordinator()
{
    std::shared_ptr<detail::StoreCoordinator> coordinator;
    {
        std::lock_guard lock(m_mutex);
        coordinator = m_coordinator;
    }
    if (!coordinator) {
        return std::unexpected(notPreparedError());
    }
    // Having a file decides only which message is logged; destroy is called for both kinds of
    // store.
    LogCentral::Logger::debug(coordinator->file() ? "destroyPersistentStore" : "persistentStoreCoordinator.remove",
                              __FILE__, __func__, LogCentral::GenericLogIdentifier);
    return coordinator->destroy();
}

Reactive::AnyPublisher<Reactive::Void, Error>
ManagerContainer::saveObjectContext(const std::shared_ptr<ManagedObject>& entity, SaveAction action)
{
    // A null entity and one without a context give the same error. An object built with a null
    // context must therefore be put into one before insert can be used on it.
    auto context = entity ? entity->managedObjectContext() : nullptr;
    if (!context) {
        return outcome(
            std::unexpected(Error::make(Error::Code::objectContextNull, "the object belongs to no context")));
    }
    return Reactive::Future<Reactive::Void, Error>([context, entity, action](auto promise) {
        // The lambda holds shared pointers to the context and the entity, so both stay alive until
        // the work has run.
        context->perform([context, entity, action, promise] {
            // An update needs no step of its own, because setValue has already told the context
            // about the changes.
            if (action == SaveAction::insert) {
                context->insert(entity);
            } else if (action == SaveAction::remove) {
                context->deleteObject(entity);
            }
            // Saves the context as a whole, so other changes pending in it are part of the same
            // save.
            auto saved = context->save();
            promise(saved ? std::expected<Reactive::Void, Error>(Reactive::Void{})
                          : std::expected<Reactive::Void, Error>(std::unexpected(saved.error())));
        });
    });
}

Reactive::AnyPublisher<Reactive::Void, Error> ManagerContainer::insert(const std::shared_ptr<ManagedObject>& entity)
{
    return saveObjectContext(entity, SaveAction::insert);
}

Reactive::AnyPublisher<Reactive::Void, Error> ManagerContainer::update(const std::shared_ptr<ManagedObject>& entity)
{
    return saveObjectContext(entity, SaveAction::update);
}

Reactive::AnyPublisher<Reactive::Void, Error> ManagerContainer::remove(const std::shared_ptr<ManagedObject>& entity)
{
    return saveObjectContext(entity, SaveAction::remove);
}

} // namespace VexloContainer
