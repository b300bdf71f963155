#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDezedozApi {
class InstructorClient;
}

namespace VexloDomain {

class AuthenticationType;

/// The class instructors: the whole list downloaded into the store (one record per
/// identifier), stored ones looked up. The download's request and store work run off the main
/// thread; lookups deliver on the main queue.
/// Thread contract: main thread; held by shared_ptr (lookups hold it weakly).
class InstructorService : public std::enable_shared_from_this<InstructorService> {
public:
    using Instructors = std::vector<std::shared_ptr<VexloContainer::Instructor>>;

    struct Dependencies {
        std::shared_ptr<const VexloDezedozApi::InstructorClient> client;
        std::shared_ptr<const AuthenticationType> authentication;
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    };

    InstructorService(Dependencies dependencies, Dispatch::Scheduler& main);
    virtual ~InstructorService() = default;
    InstructorService(const InstructorService&) = delete;
    InstructorService& operator=(const InstructorService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<Instructors> instructors{objectWillChange, {}};

    /// The download stored and saved in the background context (the failure's description on
    /// failure); none when signed out. Starts on subscription.
    [[nodiscard]] std::optional<Reactive::AnyPublisher<Instructors, std::string>> fetchAllInstructorsPublisher() const;
    /// Runs the download and logs its end.
    void fetchAllInstructors();
    /// Every stored instructor of `context` by name; `completion` runs on the main queue (not
    /// after a failed fetch, which is logged).
    void getAllInstructors(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                           std::function<void(const Instructors&)> completion);
    /// The stored instructor (or null) on the main queue; when there is none, a download follows.
    void getInstructor(const VexloContainer::Uuid& uuidInstructor,
                       std::function<void(const std::shared_ptr<VexloContainer::Instructor>&)> completion);

protected:
    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    Reactive::CancellableSet m_store;
};

} // namespace VexloDomain
