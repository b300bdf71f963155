#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Foundation/FoundationExport.h"
#include "Foundation/Notification.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/PassthroughSubject.h"

namespace Foundation {

/// Names an observer added to a NotificationCenter, for `removeObserver`. Dropping the token
/// does not remove the observer: an observer stays until `removeObserver`, so a caller that
/// keeps no token keeps its observer; removing twice is harmless.
class FOUNDATION_EXPORT NotificationObserverToken {
public:
    friend bool operator==(const NotificationObserverToken&, const NotificationObserverToken&) = default;

private:
    friend class NotificationCenter;
    explicit NotificationObserverToken(std::uint64_t id) : m_id(id) {}
    std::uint64_t m_id = 0;
};

/// Broadcasts named notifications within the process.
/// - Block observers run on the posting thread, during `post`, unless a queue (any Scheduler,
///   such as `Dispatch::DispatchQueue::main()`) is given: then on that queue, later.
/// - `publisher(name)` delivers on the posting thread, as block observers without a queue do;
///   move it with `receiveOn`.
/// - Observers see notifications in posting order; one posted after `removeObserver` returns is
///   never delivered to the removed observer, nor is one still queued for it.
/// - An exception thrown by an observer's block is caught and dropped; the other observers run.
/// Thread contract: every member may be called from any thread; blocks may post and add or
/// remove observers.
class FOUNDATION_EXPORT NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// The process's default center, which the program's parts share.
    static NotificationCenter& defaultCenter();

    /// Calls `block` for each notification named `name` (and, when `sender` is not null, posted
    /// by that sender). `queue`, when given, must outlive the observer's registration.
    [[nodiscard]] NotificationObserverToken addObserver(std::string name, const void* sender,
                                                        Dispatch::Scheduler* queue, Block block);
    /// Any sender, on the posting thread.
    [[nodiscard]] NotificationObserverToken addObserver(std::string name, Block block);

    void removeObserver(const NotificationObserverToken& token);

    void post(const Notification& notification);
    void post(std::string name, std::any object = {}, Notification::UserInfo userInfo = {});

    /// The notifications named `name` (from `sender` only, when given), as a publisher that
    /// never finishes.
    [[nodiscard]] Reactive::AnyPublisher<Notification, Reactive::Never> publisher(const std::string& name,
                                                                                  const void* sender = nullptr);

private:
    struct Observer;

    std::mutex m_mutex;
    std::uint64_t m_nextId = 1;
    std::vector<std::shared_ptr<Observer>> m_observers;
    std::map<std::string, Reactive::PassthroughSubject<Notification, Reactive::Never>> m_subjects;
};

} // namespace Foundation
