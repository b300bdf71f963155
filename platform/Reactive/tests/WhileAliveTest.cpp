#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/Dispatch.h"
#include "Reactive/Reactive.h"

using namespace Reactive;

namespace {

struct Owner {
    std::vector<std::string> seen;
    void onValue(const int& value) { seen.push_back("member " + std::to_string(value)); }
};

} // namespace

// A value that reaches a subscription after its owner went (on a later turn, as receiveOn
// delivers) is dropped, and the subscription never kept the owner alive.
TEST(WhileAlive, ASubscriptionActsOnlyWhileItsOwnerLives)
{
    struct Row {
        const char* name;
        std::function<AnyCancellable(PassthroughSubject<int>&, Dispatch::Scheduler&, const std::shared_ptr<Owner>&)>
            subscribe;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"a lambda given the owner",
         [](PassthroughSubject<int>& subject, Dispatch::Scheduler& loop, const std::shared_ptr<Owner>& owner) {
             return subject.receiveOn(loop).sink(whileAlive(std::weak_ptr(owner), [](Owner& self, const int& value) {
                 self.seen.push_back("lambda " + std::to_string(value));
             }));
         },
         "lambda 1"},
        {"a member function",
         [](PassthroughSubject<int>& subject, Dispatch::Scheduler& loop, const std::shared_ptr<Owner>& owner) {
             return subject.receiveOn(loop).sink(whileAlive(std::weak_ptr(owner), &Owner::onValue));
         },
         "member 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Dispatch::VirtualTimeScheduler loop;
        PassthroughSubject<int> subject;
        auto owner = std::make_shared<Owner>();
        const std::weak_ptr<Owner> watched = owner;
        const AnyCancellable subscription = row.subscribe(subject, loop, owner);
        EXPECT_EQ(owner.use_count(), 1);

        subject.send(1);
        loop.runUntilIdle();
        ASSERT_EQ(owner->seen, std::vector<std::string>{row.expected});

        subject.send(2); // queued for a later turn, after which the owner is gone
        owner.reset();
        EXPECT_TRUE(watched.expired());
        loop.runUntilIdle(); // nothing to meet: no crash, no call
    }
}

// A completion handler: arguments pass through, and the owner stays alive while it runs, even if
// the last other reference goes inside the call.
TEST(WhileAlive, ACompletionKeepsItsOwnerForTheCallAndForwardsItsArguments)
{
    auto owner = std::make_shared<Owner>();
    std::shared_ptr<Owner>* holder = &owner;
    std::function<void(int, const std::string&)> completion =
        whileAlive(std::weak_ptr(owner), [holder](Owner& self, int code, const std::string& text) {
            holder->reset(); // the caller lets go of the owner in the middle of the call
            self.seen.push_back(text + std::to_string(code)); // still valid
        });
    const std::weak_ptr<Owner> watched = owner;
    completion(7, "done ");
    EXPECT_TRUE(watched.expired());
    completion(8, "late "); // the owner is gone: nothing happens
}

// A factory handed on as a callback gives what its owner makes while the owner lives, and an
// empty value once it is gone, never a value made from a destroyed owner.
TEST(WhileAlive, AFactoryGivesAnEmptyValueOnceItsOwnerIsGone)
{
    struct Factory {
        std::shared_ptr<std::string> make(const int& value) const
        {
            return std::make_shared<std::string>(std::to_string(value));
        }
    };
    auto owner = std::make_shared<Factory>();
    const std::function<std::shared_ptr<std::string>(int)> make = whileAlive(std::weak_ptr(owner), &Factory::make);
    ASSERT_NE(make(3), nullptr);
    EXPECT_EQ(*make(3), "3");
    owner.reset();
    EXPECT_EQ(make(3), nullptr);
}
