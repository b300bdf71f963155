#include "Domain/InstructorService.h"

#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/InstructorMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/InstructorClient.h"

namespace VexloDomain {

namespace {
/// Logs a request stream's end: the failure at error level, a normal end at debug level.
std::function<void(const Reactive::Completion<std::string>&)> logEnd(const char* function)
{
    return [function](const Reactive::Completion<std::string>& completion) {
        if (completion.isFailure()) {
            LogCentral::Logger::error(completion.error(), __FILE__, function, LogCentral::GenericLogIdentifier);
        } else {
            LogCentral::Logger::debug("Finished getInstructor", __FILE__, function, LogCentral::GenericLogIdentifier);
        }
    };
}
} // namespace

InstructorService::InstructorService(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main)
{}

std::optional<Reactive::AnyPublisher<InstructorService::Instructors, std::string>>
InstructorService::fetchAllInstructorsPublisher() const
{
    const auto accessToken = m_dependencies.authentication->getAccesstoken();
    const auto refreshToken = m_dependencies.authentication->getRefreshToken();
    if (!accessToken || !refreshToken) {
        return std::nullopt;
    }
    const auto context = m_dependencies.backgroundContext;
    return m_dependencies.client->getInstructors(*accessToken, *refreshToken)
        .mapError([](const VexloDezedozApi::Error& error) { return error.localizedDescription(); })
        .tryMap([context](const VexloDezedozApi::InstructorListDTO& reply) -> std::expected<Instructors, std::string> {
            Instructors stored;
            const auto mapping =
                InstructorMapping::toInstructors(reply.instructors, context).sink([&](const Instructors& mapped) {
                    stored = mapped;
                });
            auto saved = context->performAndWait(
                [&] { return context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{}; });
            if (!saved) {
                return std::unexpected(saved.error().message);
            }
            return stored;
        });
}

void InstructorService::fetchAllInstructors()
{
    if (auto download = fetchAllInstructorsPublisher()) {
        m_store.insert(download->sink(logEnd("fetchAllInstructors()"), [](const Instructors&) {}));
    }
}

void InstructorService::getAllInstructors(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                          std::function<void(const Instructors&)> completion)
{
    auto request = VexloContainer::Instructor::fetchRequest();
    request.returnsObjectsAsFaults = false;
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
    const std::weak_ptr<InstructorService> weak = weak_from_this();
    m_store.insert(
        ObjectContextPublishers::fetchFirstPublisher(m_dependencies.mainContext, request)
            .mapError([](const VexloContainer::Error& error) { return error.message; })
            .receiveOn(m_main)
            .sink(logEnd("getInstructor(uuidInstructor:completition:)"),
                  [weak, completion = std::move(completion)](const std::shared_ptr<VexloContainer::Instructor>& found) {
                      auto self = weak.lock();
                      if (!self) {
                          return;
                      }
                      completion(found);
                      if (!found) {
                          self->fetchAllInstructors();
                      }
                  }));
}

} // namespace VexloDomain
