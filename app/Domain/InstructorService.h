#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Domain/Picture.h"
#include "Domain/ReadWriteLock.h"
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
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloDomain {

class AuthenticationType;

/// The class instructors: the whole list downloaded into the store (one record per
/// identifier), stored ones looked up, avatars shown from the picture cache or downloaded. The
/// download's request and store work run off the main thread, and no thread waits for another:
/// the reply is mapped and saved by work queued on the download context's queue. Lookups and
/// avatars deliver on the main queue.
/// Thread contract: main thread; held by shared_ptr (lookups hold it weakly).
class InstructorService : public std::enable_shared_from_this<InstructorService> {
public:
    using Instructors = std::vector<std::shared_ptr<VexloContainer::Instructor>>;

    struct Dependencies {
        std::shared_ptr<const VexloDezedozApi::InstructorClient> client;
        std::shared_ptr<const AuthenticationType> authentication;
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// Fetches the avatars.
        std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> pictures;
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
    /// Shows `instructor`'s avatar through `imageBinding`, on a later turn of the main queue: from
    /// the picture cache when it is there (read off the UI thread), else downloaded (and cached).
    /// A failed download shows the program's picture named `defaultImage` and caches nothing.
    /// Nothing happens for an instructor without an avatar address.
    void downloadAvatar(const VexloContainer::Instructor& instructor, std::string defaultImage,
                        std::function<void(const Picture&)> imageBinding);

protected:
    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    /// Orders this service's own reads and writes of the picture cache; shared with the reads
    /// under way.
    std::shared_ptr<ReadWriteLock> m_queue = std::make_shared<ReadWriteLock>("Image");
    Reactive::CancellableSet m_store;

private:
    /// The avatar's download, on the main thread, once the cache had none.
    void fetchAvatar(const std::string& name, const std::string& avatarUrl, const std::string& defaultImage,
                     const std::function<void(const Picture&)>& imageBinding);
};

} // namespace VexloDomain
