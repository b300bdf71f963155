/*
 * Delivers posted notifications to observers and publishers by name and, where asked, by sender.
 * The mutex guards the observer list, the subjects and the id counter. A post collects its
 * matching observers and the subject under the lock, releases it, then runs or schedules the
 * observers' blocks and finally sends to the subject. Each observer is shared between the list and
 * pending deliveries, and its active flag stops those still waiting after a removal.
 */
#include "Foundation/NotificationCenter.h"

#include <atomic>

namespace Foundation {

struct NotificationCenter::Observer {
    std::uint64_t id = 0;
    std::string name;
    const void* sender = nullptr;
    Dispatch::Scheduler* queue = nullptr;
    Block block;
    // Atomic because deliver reads it without the center's lock. Clearing it does not wait for a
    // block that is already running.
    std::atomic<bool> active{true};

    void deliver(const Notification& notification) const
    {
        if (!active.load()) {
            return;
        }
        try {
            block(notification);
        } catch (...) {
            // An observer's failure must not reach the poster or the other observers.
        }
    }
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    // Deliveries already queued hold their observers and may run after the center is gone; the
    // cleared flag turns them into no-ops.
    const std::lock_guard lock(m_mutex);
    for (const auto& observer : m_observers) {
        observer->active = false;
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

// A null sender accepts notifications from any sender, and a null queue runs the block on the
// posting thread, inside post.
NotificationObserverToken NotificationCenter::addObserver(std::string name, const void* sender,
                                                          Dispatch::Scheduler* queue, Block block)
{
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->sender = sender;
    observer->queue = queue;
    observer->block = std::move(block);
    const std::lock_guard lock(m_mutex);
    // Taken under the lock, so two threads adding at once cannot get the same id.
    observer->id = m_nextId++;
    m_observers.push_back(observer);
    return NotificationObserverToken(observer->id);
}

NotificationObserverToken NotificationCenter::addObserver(std::string name, Block block)
{
    return addObserver(std::move(name), nullptr, nullptr, std::move(block));
}

void NotificationCenter::removeObserver(const NotificationObserverToken& token)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->id != token.m_id) {
            return false;
        }
        // Erasing alone would not reach copies already collected by a post. If A's block removes B
        // during a post that matched both, B, still waiting, is skipped.
        observer->active = false;
        return true;
    });
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::shared_ptr<Observer>> matching;
    std::optional<Reactive::PassthroughSubject<Notification, Reactive::Never>> subject;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& observer : m_observers) {
            if (observer->name == notification.name &&
                (observer->sender == nullptr || observer->sender == notification.sender)) {
                matching.push_back(observer);
            }
        }
        if (const auto found = m_subjects.find(notification.name); found != m_subjects.end()) {
            subject = found->second;
        }
    }
    // Delivered outside the lock, so blocks may post or change observers.
    for (const auto& observer : matching) {
        if (observer->queue == nullptr) {
            observer->deliver(notification);
        } else {
            // Captures the shared pointer and the notification by value, since both must last
            // until the queue runs this, after post may have returned.
            observer->queue->schedule([observer, notification] { observer->deliver(notification); });
        }
    }
    if (subject) {
        subject->send(notification);
    }
}

void NotificationCenter::post(std::string name, std::any object, Notification::UserInfo userInfo)
{
    post(Notification{std::move(name), std::move(object), std::move(userInfo), nullptr});
}

Reactive::AnyPublisher<Notification, Reactive::Never> NotificationCenter::publisher(const std::string& name,
                                                                                    const void* sender)
{
    Reactive::AnyPublisher<Notification, Reactive::Never> all;
    {
        const std::lock_guard lock(m_mutex);
        // Creates the subject on first request for a name; later calls find the same entry, so its
        // subscribers share one stream. A post does not create subjects.
        all = m_subjects.try_emplace(name).first->second;
    }
    if (sender == nullptr) {
        return all;
    }
    // Compares addresses only; the sender is not dereferenced.
    return all.filter([sender](const Notification& notification) { return notification.sender == sender; });
}

} // namespace Foundation
