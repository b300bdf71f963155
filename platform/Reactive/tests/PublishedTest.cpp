#include <gtest/gtest.h>

#include <string>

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
    auto subscriber = model.name.publisher().sink([&](const std::string& value) {
        events.push_back("value:" + value + " stored:" + model.name.get());
    });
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
