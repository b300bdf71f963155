/*
 * Looks instructors up in the store and fills the store from the service. A download is mapped and
 * saved on the background context, while lookups hand their results to the main scheduler; a
 * single lookup that finds nothing starts a download. Avatars are tried in the picture cache
 * first, on a global queue, and then over the network, with cache reads and writes sharing one
 * lock. The subscriptions are kept in one set owned by the service, which keeps the work under
 * way.
 */
#include "Domain/InstructorService.h"

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/CacheService.h"
#include "Domain/DownloadImage.h"
#include "Domain/InstructorMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/InstructorClient.h"

namespace VexloDomain {

namespace {
/// Logs a request stream's end: the failure at error level, a normal end at debug level.
std::function<void(const Reactive::Completion<std::string>&)> logEnd(const char* function)
{
    // Only the pointer is captured, so the name must outlive the subscription; the callers pass
    // string literals.
    return [function](const Reactive::Completion<std::string>& completion) {
        if (completion.isFailure()) {
            LogCentral::Logger::error(completion.error(), __FILE__, function, LogCentral::GenericLogIdentifier);
        } else {
            LogCentral::Logger::debug("Finished getInstructor", __FILE__, function, LogCentral::GenericLogIdentifier);
        }
    };
}
} // namespace

// The scheduler is kept by reference and must outlive the service and the work it has queued.
InstructorService::InstructorService(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main)
{}

std::optional<Reactive::AnyPublisher<InstructorService::Instructors, std::string>>
InstructorService::fetchAllInstructorsPublisher() const
{
    // Both tokens are read when the publisher is built, not when it is subscribed to, so a
    // publisher kept for later still sends the old ones. One missing token is enough to get none.
    const auto accessToken = m_dependencies.authentication->getAccesstoken();
    const auto refreshToken = m_dependencies.authentication->getRefreshToken();
    if (!accessToken || !refreshToken) {
        return std::nullopt;
    }
    // The pipeline captures this copy of the pointer and not the service, so its steps never reach
    // back into the service.
    const auto context = m_dependencies.backgroundContext;
    const auto toMessage = [](const VexloContainer::Error& error) { return error.message; };
    // The mapping and the save are queued on the context's own queue; the delivery thread hands
    // them over and returns, whichever queue the context lives on.
    return m_dependencies.client->getInstructors(*accessToken, *refreshToken)
        .mapError([](const VexloDezedozApi::Error& error) { return error.localizedDescription(); })
        .flatMap([context, toMessage](const VexloDezedozApi::InstructorListDTO& reply) {
            // Carries the instructors from the mapping step to the save step, because the queued
            // work itself emits only Void. It is shared since both steps run after this function
            // has returned.
            auto mapped = std::make_shared<Instructors>();
            return ObjectContextPublishers::performPublisher(
                       context,
                       [context, mapped, records = reply.instructors](VexloContainer::ObjectContext&) {
                           // On the context's queue, so the mapping's own wait runs inline.
                           auto mapping = InstructorMapping::toInstructors(records, context)
                                              .sink([mapped](const Instructors& stored) { *mapped = stored; });
                           // Just delivers its value during sink(), so the list is already filled
                           // when this return destroys the local subscription.
                           return std::expected<void, VexloContainer::Error>{};
                       })
                .flatMap([context, mapped](const Reactive::Void&) {
                    // Runs only after the queued mapping has succeeded, so the list is complete
                    // when it is read here.
                    return ObjectContextPublishers::saveObjectsPublisher(context, *mapped);
                })
                .mapError(toMessage);
        });
}

void InstructorService::fetchAllInstructors()
{
    // While signed out there is no publisher, so nothing is requested and nothing is logged.
    if (auto download = fetchAllInstructorsPublisher()) {
        // The delivered list is dropped because the result of this call is the saved records; only
        // the end of the stream is logged.
        m_store.insert(download->sink(logEnd("fetchAllInstructors()"), [](const Instructors&) {}));
    }
}

void InstructorService::getAllInstructors(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                          std::function<void(const Instructors&)> completion)
{
    auto request = VexloContainer::Instructor::fetchRequest();
    request.returnsObjectsAsFaults = false;
    // The completion is called without a check on the service, as it uses none of its members.
    // receiveOn stands before sink so that both callbacks run on the main scheduler.
    m_store.insert(ObjectContextPublishers::fetchPublisher(context, request)
                       .mapError([](const VexloContainer::Error& error) { return error.message; })
                       .receiveOn(m_main)
                       .sink(logEnd("getAllInstructors(context:completition:)"),
                             [completion = std::move(completion)](const Instructors& found) { completion(found); }));
}

void InstructorService::getInstructor(
    const VexloContainer::Uuid& uuidInstructor,
    std::function<void(const std::shared_ptr<VexloContainer::Instructor>&)> completion)
{
    auto request = VexloContainer::Instructor::fetchRequest(uuidInstructor);
    request.returnsObjectsAsFaults = false;
    // A strong reference would form a cycle: the service owns the set, the set owns the
    // subscription, and the subscription would own the service.
    const std::weak_ptr<InstructorService> weak = weak_from_this();
    m_store.insert(ObjectContextPublishers::fetchFirstPublisher(m_dependencies.mainContext, request)
                       .mapError([](const VexloContainer::Error& error) { return error.message; })
                       .receiveOn(m_main)
                       .sink(logEnd("getInstructor(uuidInstructor:completition:)"),
                             Reactive::whileAlive(weak, [completion = std::move(completion)](
                                                            InstructorService& self,
                                                            const std::shared_ptr<VexloContainer::Instructor>& found) {
                                 // The caller gets its answer first, null included. The download
                                 // that may follow does not call the completion again, so a caller
                                 // that got null has to ask again to see the new record.
                                 completion(found);
                                 if (!found) {
                                     self.fetchAllInstructors();
                                 }
                             })));
}

void InstructorService::downloadAvatar(const VexloContainer::Instructor& instructor, std::string defaultImage,
                                       std::function<void(const Picture&)> imageBinding)
{
    auto avatarUrl = instructor.avatarUrl();
    if (!avatarUrl) {
        return;
    }
    // The cache is read off the UI thread: the read waits for this service's saves queued
    // before it, which may be trimming the cache folder.
    const std::weak_ptr<InstructorService> weak = weak_from_this();
    // Only copied values travel to the global queue, so the stored instructor is not read off the
    // calling thread. The lock is captured as a shared pointer and stays alive even if the service
    // goes away during the read.
    Dispatch::DispatchQueue::global().async(
        [weak, lock = m_queue, &main = m_main, name = instructor.uuid().uuidString(), avatarUrl = std::move(*avatarUrl),
         defaultImage = std::move(defaultImage), imageBinding = std::move(imageBinding)]() mutable {
            auto cached = CacheService::load(name, "jpg", *lock);
            // Cached bytes that are not a picture count as a miss, so a damaged entry leads to a
            // new download instead of being shown.
            if (cached && !DownloadImage::isPicture(*cached)) {
                cached.reset();
            }
            // Back to the main scheduler, because both the image callback and the subscription set
            // used by fetchAvatar belong to the main thread.
            main.schedule(Reactive::whileAlive(
                weak, [name = std::move(name), avatarUrl = std::move(avatarUrl), defaultImage = std::move(defaultImage),
                       imageBinding = std::move(imageBinding), cached = std::move(cached)](InstructorService& self) {
                    if (cached) {
                        imageBinding(Picture::fromData(*cached));
                        return;
                    }
                    self.fetchAvatar(name, avatarUrl, defaultImage, imageBinding);
                }));
        });
}

void InstructorService::fetchAvatar(const std::string& name, const std::string& avatarUrl,
                                    const std::string& defaultImage,
                                    const std::function<void(const Picture&)>& imageBinding)
{
    const std::weak_ptr<InstructorService> weak = weak_from_this();
    // The stream cannot fail: its failure type is Never. A failed download arrives as an empty
    // value and is therefore handled in the value callback, not in the completion.
    m_store.insert(DownloadImage::imagePublisher(*m_dependencies.pictures, avatarUrl)
                       .receiveOn(m_main)
                       .sink(
                           [](const Reactive::Completion<Reactive::Never>&) {
                               LogCentral::Logger::info("Instructor image saved on Coredata", __FILE__,
                                                        "downloadAvatar(instructor:defaultImage:imageBinding:)",
                                                        LogCentral::GenericLogIdentifier);
                           },
                           Reactive::whileAlive(weak, [name, defaultImage,
                                                       imageBinding](InstructorService& self,
                                                                     const std::optional<DownloadImage::Bytes>& bytes) {
                               if (!bytes) {
                                   // The default is shown but never cached under the instructor's name,
                                   // so a later call tries the download again.
                                   imageBinding(Picture::named(defaultImage));
                                   return;
                               }
                               // Name, extension and lock must match those of the load in
                               // downloadAvatar; otherwise later calls would miss this entry or
                               // read it without being ordered against the write.
                               CacheService::save(name, "jpg", *bytes, *self.m_queue);
                               imageBinding(Picture::fromData(*bytes));
                           })));
}

} // namespace VexloDomain
