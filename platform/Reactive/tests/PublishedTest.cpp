#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace Reactive;
using namespace ReactiveTest;

namespace {

/// A small observable object, as the view models are.
class Model {
public:
    ObservableObjectPublisher objectWillChange;
    Published<std::string> name{objectWillChange, "old"};
    Published<int> count{objectWillChange, 0};
};

} // namespace

TEST(Published, AnnouncesThenDeliversThenStores)
{
    Model model;
    Events events;
    auto willChange = model.objectWillChange.sink([&](const Void&) { events.push_back("willChange:" + *model.name); });
    auto subscriber = model.name.publisher().sink(
        [&](const std::string& value) { events.push_back("value:" + value + " stored:" + model.name.get()); });
    model.name = "new";
    EXPECT_EQ(events, (Events{"value:old stored:old", "willChange:old", "value:new stored:old"}));
    EXPECT_EQ(*model.name, "new");
}

TEST(Published, EveryAssignmentEmitsEqualValuesToo)
{
    Model model;
    Recorder<int, Never> recorder;
    int willChange = 0;
    auto s1 = recorder.record(model.count.publisher());
    auto s2 = model.objectWillChange.sink([&](const Void&) { ++willChange; });
    model.count = 1;
    model.count = 1;
    model.count.set(2);
    EXPECT_EQ(recorder.events, (Events{"0", "1", "1", "2"}));
    EXPECT_EQ(willChange, 3);
}

TEST(Published, ALateSubscriberStartsFromTheCurrentValue)
{
    Published<int> value(5);
    value = 6;
    Recorder<int, Never> recorder;
    auto subscription = recorder.record(value.publisher());
    EXPECT_EQ(recorder.events, (Events{"6"}));
    EXPECT_EQ(value.get(), 6);
}

TEST(Published, AssignFromAPublisherLivesAsLongAsTheProperty)
{
    PassthroughSubject<int> source;
    Recorder<int, Never> recorder;
    AnyCancellable subscription;
    {
        Model model;
        source.assign(model.count);
        subscription = recorder.record(model.count.publisher());
        source.send(3);
        EXPECT_EQ(*model.count, 3);
    }
    source.send(4); // the property is gone: its assignment went with it
    EXPECT_EQ(recorder.events, (Events{"0", "3"}));
}

// An assignment made by a subscriber while it handles another one is delivered after it: the
// property and every subscriber end on the last value assigned, and a reader inside a callback
// sees the value stored before the one it receives.
TEST(Published, TheLastAssignmentWins)
{
    /// What subscriber "a" or "b" assigns when it receives a value, if anything.
    using Reaction = std::function<std::optional<int>(char who, int value)>;
    struct Case {
        const char* name;
        Reaction reaction;
        /// Each subscriber's events as "value/stored-when-received", after the initial "0/0".
        Events expected;
        int willChanges;
    };
    const std::vector<Case> cases = {
        {"a assigns 2 while handling 1",
         [](char who, int v) { return who == 'a' && v == 1 ? std::optional(2) : std::nullopt; },
         {"1/0", "2/1"},
         2},
        {"b, the last subscriber, assigns 2 while handling 1",
         [](char who, int v) { return who == 'b' && v == 1 ? std::optional(2) : std::nullopt; },
         {"1/0", "2/1"},
         2},
        {"both assign while handling 1",
         [](char who, int v) { return v == 1 ? std::optional(who == 'a' ? 2 : 3) : std::nullopt; },
         {"1/0", "2/1", "3/2"},
         3},
        {"a and b answer each other up to 4",
         [](char who, int v) {
             const bool aTurn = v % 2 == 1;
             return v >= 1 && v < 4 && (who == 'a') == aTurn ? std::optional(v + 1) : std::nullopt;
         },
         {"1/0", "2/1", "3/2", "4/3"},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        int willChanges = 0;
        auto counting = model.objectWillChange.sink([&](const Void&) { ++willChanges; });
        auto subscribe = [&](char who, Events& events) {
            return model.count.publisher().sink([&, who](const int& value) {
                events.push_back(std::to_string(value) + "/" + std::to_string(model.count.get()));
                if (auto answer = c.reaction(who, value)) {
                    model.count = *answer;
                }
            });
        };
        Events a;
        Events b;
        auto sa = subscribe('a', a);
        auto sb = subscribe('b', b);
        model.count = 1;
        Events expected{"0/0"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(a, expected);
        EXPECT_EQ(b, expected);
        EXPECT_EQ(std::to_string(*model.count), expected.back().substr(0, expected.back().find('/')));
        EXPECT_EQ(willChanges, c.willChanges);
    }
}

// A subscriber that subscribes while an assignment is delivered receives the value stored once
// that delivery is done, then every later one.
TEST(Published, ASubscriberJoiningDuringADeliveryEndsOnTheStoredValue)
{
    struct Case {
        const char* name;
        /// Whether "a" also assigns 2 after subscribing "c" while it handles 1.
        bool assignAfterJoining;
        Events joiner;
        int stored;
    };
    const std::vector<Case> cases = {
        {"c joins while 1 is delivered", false, {"1"}, 1},
        {"c joins, then a assigns 2", true, {"1", "2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Published<int> property(0);
        Recorder<int, Never> joiner;
        AnyCancellable joined;
        auto a = property.publisher().sink([&](const int& value) {
            if (value == 1) {
                joined = joiner.record(property.publisher());
                if (c.assignAfterJoining) {
                    property = 2;
                }
            }
        });
        property = 1;
        EXPECT_EQ(joiner.events, c.joiner);
        EXPECT_EQ(property.get(), c.stored);
    }
}
