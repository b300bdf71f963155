/*
 * Checks how posted notifications reach block observers and publishers. An observer without a
 * queue runs inside post on the posting thread; one with a queue runs when that queue's scheduler
 * is driven, here by runUntilIdle on a virtual-time loop. Name and optional sender decide who is
 * called, and the token from addObserver ends delivery. The last test calls back into the center
 * from a running observer.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Foundation/NotificationCenter.h"
#include "Reactive/AnyCancellable.h"

namespace Foundation {
namespace {

TEST(NotificationCenterTest, BlockWithoutQueueRunsOnThePostingThreadDuringPost)
{
    NotificationCenter center;
    std::thread::id ranOn;
    std::string seen;
    const auto token = center.addObserver("notificationLoginSuccess", [&](const Notification& notification) {
        ranOn = std::this_thread::get_id();
        // any_cast needs the exact stored type, which is why the poster wraps the text in
        // std::string; a bare literal would be stored as const char* and the cast would throw.
        seen = std::any_cast<std::string>(notification.object);
    });
    std::thread poster([&] { center.post("notificationLoginSuccess", std::string("token response")); });
    // The id must be read before join: a joined thread object returns the default id, which would
    // match no running thread.
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(ranOn, posterId);
    EXPECT_EQ(seen, "token response");
    center.removeObserver(token);
}

TEST(NotificationCenterTest, BlockWithQueueRunsOnThatQueueLaterInOrder)
{
    Dispatch::VirtualTimeScheduler loop;
    Dispatch::DispatchQueue queue("notifications", loop);
    NotificationCenter center;
    std::vector<int> received;
    // Starts true and is only ever ANDed, so one call off the queue leaves it false for good.
    bool onQueue = true;
    // The nullptr is the sender filter and accepts notifications from any sender.
    const auto token = center.addObserver("tick", nullptr, &queue, [&](const Notification& notification) {
        onQueue = onQueue && queue.isCurrent();
        received.push_back(std::any_cast<int>(notification.object));
    });
    center.post("tick", 1);
    center.post("other", 99);
    center.post("tick", 2);
    // Nothing has arrived yet, which shows that post merely queued the work; the loop has not run.
    EXPECT_TRUE(received.empty());
    loop.runUntilIdle();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    EXPECT_TRUE(onQueue);
    center.removeObserver(token);
}

TEST(NotificationCenterTest, RemovalStopsDeliveryEvenOfQueuedNotifications)
{
    Dispatch::VirtualTimeScheduler loop;
    NotificationCenter center;
    int queuedCalls = 0;
    int directCalls = 0;
    // The scheduler itself is passed as the queue here, without a DispatchQueue around it.
    const auto queued = center.addObserver("x", nullptr, &loop, [&](const Notification&) { ++queuedCalls; });
    const auto direct = center.addObserver("x", [&](const Notification&) { ++directCalls; });
    center.post("x");
    // The first post has already queued a call for this observer. It must still not run, so
    // removal has to take effect at delivery time too, not just for later posts.
    center.removeObserver(queued);
    center.removeObserver(direct);
    center.removeObserver(direct); // harmless
    center.post("x");
    loop.runUntilIdle();
    // The direct observer ran once, inside the first post; the queued one was removed before the
    // loop ran, and the second post found neither.
    EXPECT_EQ(queuedCalls, 0);
    EXPECT_EQ(directCalls, 1);
}

TEST(NotificationCenterTest, SenderFilterUserInfoAndThrowingObservers)
{
    NotificationCenter center;
    // Only the addresses matter: they identify the senders, so the equal values play no part.
    const int playerA = 0;
    const int playerB = 0;
    int endsOfA = 0;
    int endsOfAny = 0;
    // The exception must neither leave post nor keep the other observers from running; the counts
    // of 1 and 2 below depend on that.
    const auto throwing =
        center.addObserver("didPlayToEnd", [](const Notification&) { throw std::runtime_error("boom"); });
    const auto onlyA = center.addObserver("didPlayToEnd", &playerA, nullptr, [&](const Notification&) { ++endsOfA; });
    const auto any = center.addObserver("didPlayToEnd", [&](const Notification& notification) {
        ++endsOfAny;
        EXPECT_EQ(std::any_cast<double>(notification.userInfo.at("position")), 12.5);
    });
    const Notification::UserInfo info{{"position", 12.5}};
    center.post(Notification{"didPlayToEnd", {}, info, &playerA});
    center.post(Notification{"didPlayToEnd", {}, info, &playerB});
    EXPECT_EQ(endsOfA, 1);
    EXPECT_EQ(endsOfAny, 2);
    for (const auto& token : {throwing, onlyA, any}) {
        center.removeObserver(token);
    }
}

TEST(NotificationCenterTest, PublisherPerNameDeliversUntilCancelled)
{
    NotificationCenter center;
    const int sender = 0;
    std::vector<std::string> all;
    int fromSender = 0;
    auto allSubscription = center.publisher("notificationLogoutSuccess").sink([&](const Notification& notification) {
        all.push_back(notification.name);
    });
    auto senderSubscription =
        center.publisher("notificationLogoutSuccess", &sender).sink([&](const Notification&) { ++fromSender; });
    // This post names no sender, so it reaches only the unfiltered subscription. The next one
    // reaches both, giving 2 and 1.
    center.post("notificationLogoutSuccess");
    center.post(Notification{"notificationLogoutSuccess", {}, {}, &sender});
    center.post("unrelated");
    EXPECT_EQ(all.size(), 2U);
    EXPECT_EQ(fromSender, 1);
    allSubscription.cancel();
    center.post("notificationLogoutSuccess");
    EXPECT_EQ(all.size(), 2U);
}

TEST(NotificationCenterTest, ObserversMayPostAndRemoveThemselvesWhileRunning)
{
    NotificationCenter center;
    std::vector<std::string> order;
    // The block needs its own token, which exists only once addObserver has returned. It therefore
    // captures this optional by reference, and the optional must be filled before the first post.
    std::optional<NotificationObserverToken> self;
    self = center.addObserver("first", [&](const Notification&) {
        order.push_back("first");
        center.removeObserver(*self);
        // Removing and posting from inside a callback means the center cannot hold a non-recursive
        // lock while it calls observers. The nested post runs at once, so "second" follows
        // "first"; the outer second post of "first" then finds no observer.
        center.post("second");
    });
    const auto second = center.addObserver("second", [&](const Notification&) { order.push_back("second"); });
    center.post("first");
    center.post("first");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    center.removeObserver(second);
    // Each call must return the same shared object.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

} // namespace
} // namespace Foundation
