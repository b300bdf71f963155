#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>

#include "Dispatch/VirtualTimeScheduler.h"
#include "DispatchQt/QtEdge.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/PassthroughSubject.h"
#include "Reactive/Published.h"

namespace {

/// A view model as the features write them: Qt-free, published state.
struct Source {
    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<int> count{objectWillChange, 0};
    Reactive::Published<std::string> name{objectWillChange, "first"};
};

/// Its screen model: properties with NOTIFY, the edge as the last member.
class Screen : public QObject {
    Q_OBJECT
public:
    Screen(Source& source, Dispatch::Scheduler& main) : m_edge(main)
    {
        m_edge.bind(source.count, m_count, this, &Screen::countChanged);
        m_edge.bind(source.name, m_name, this, &Screen::nameChanged,
                    [](const std::string& text) { return QString::fromStdString(text); });
        m_edge.refreshOn(source.objectWillChange, [this, &source] {
            ++refreshes;
            seenInRefresh = source.count.get();
        });
    }

    int m_count = -1;
    QString m_name;
    int refreshes = 0;
    int seenInRefresh = -1;
    DispatchQt::QtEdge m_edge;

signals:
    void countChanged();
    void nameChanged();
};

struct Counter {
    int count = 0;
};

} // namespace

TEST(QtEdge, PropertiesFollowTheirSourceOnALaterTurnAndNotifyOnlyOnChange)
{
    Dispatch::VirtualTimeScheduler main;
    Source source;
    Screen screen(source, main);
    int countSignals = 0;
    int nameSignals = 0;
    QObject::connect(&screen, &Screen::countChanged, [&] { ++countSignals; });
    QObject::connect(&screen, &Screen::nameChanged, [&] { ++nameSignals; });

    // The current values are there before the view's first read.
    EXPECT_EQ(screen.m_count, 0);
    EXPECT_EQ(screen.m_name, "first");
    main.runUntilIdle();
    EXPECT_EQ(countSignals, 0) << "the initial value is no change";

    source.count = 3;
    EXPECT_EQ(screen.m_count, 0) << "never inline: the model is told a turn later";
    main.runUntilIdle();
    EXPECT_EQ(screen.m_count, 3);
    EXPECT_EQ(countSignals, 1);

    source.count = 3;
    main.runUntilIdle();
    EXPECT_EQ(countSignals, 1) << "an equal value emits no NOTIFY";

    source.name = "second";
    main.runUntilIdle();
    EXPECT_EQ(screen.m_name, "second");
    EXPECT_EQ(nameSignals, 1);
}

TEST(QtEdge, ARefreshRunsOnceATurnAndReadsTheStoredValues)
{
    Dispatch::VirtualTimeScheduler main;
    Source source;
    Screen screen(source, main);

    source.count = 1;
    source.count = 2;
    source.name = "x";
    main.runUntilIdle();
    EXPECT_EQ(screen.refreshes, 1);
    EXPECT_EQ(screen.seenInRefresh, 2) << "read after the store, not at the announcement";
}

TEST(QtEdge, NothingRunsOnceTheModelIsGone)
{
    Dispatch::VirtualTimeScheduler main;
    Source source;
    auto screen = std::make_unique<Screen>(source, main);
    source.count = 5;
    screen->m_edge.later([] { FAIL() << "a later turn outlived its edge"; });
    screen.reset();
    EXPECT_NO_FATAL_FAILURE(main.runUntilIdle());
    // The source lives on and keeps sending to no one.
    source.count = 6;
    EXPECT_NO_FATAL_FAILURE(main.runUntilIdle());
}

TEST(QtEdge, ValuesFromAnotherThreadArriveInOrderOnTheMainQueue)
{
    Dispatch::VirtualTimeScheduler main;
    Reactive::PassthroughSubject<int> subject;
    DispatchQt::QtEdge edge(main);
    std::vector<int> seen;
    edge.follow<int>(subject, [&](const int& value) { seen.push_back(value); });
    std::thread sender([&] {
        for (int i = 0; i < 50; ++i) {
            subject.send(i);
        }
    });
    sender.join();
    EXPECT_TRUE(seen.empty());
    main.runUntilIdle();
    ASSERT_EQ(seen.size(), 50U);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
}

TEST(QtEdge, ResetStopsFollowing)
{
    Dispatch::VirtualTimeScheduler main;
    Source source;
    DispatchQt::QtEdge edge(main);
    Counter counter;
    edge.refreshOn(source.objectWillChange, [&] { ++counter.count; });
    source.count = 1;
    edge.reset();
    main.runUntilIdle();
    source.count = 2;
    main.runUntilIdle();
    EXPECT_EQ(counter.count, 0);
}

TEST(QtEdge, OneRefreshATurnForSeveralOwners)
{
    Dispatch::VirtualTimeScheduler main;
    Source first;
    Source second;
    DispatchQt::QtEdge edge(main);
    Counter counter;
    int seen = -1;
    edge.refreshOn({first.objectWillChange, second.objectWillChange}, [&] {
        ++counter.count;
        seen = second.count.get();
    });
    first.count = 1;
    second.count = 2;
    main.runUntilIdle();
    EXPECT_EQ(counter.count, 1) << "both owners announced within one turn";
    EXPECT_EQ(seen, 2);
    second.count = 3;
    main.runUntilIdle();
    EXPECT_EQ(counter.count, 2);
}

TEST(QtEdge, ACallbackRunsOnALaterTurnAndNotAfterTheEdge)
{
    Dispatch::VirtualTimeScheduler main;
    std::vector<std::string> seen;
    std::function<void(int, std::string)> answer;
    {
        DispatchQt::QtEdge edge(main);
        answer = edge.callback<int, std::string>(
            [&](const int& number, const std::string& text) { seen.push_back(std::to_string(number) + text); });
        std::thread worker([&] { answer(1, "a"); });
        worker.join();
        EXPECT_TRUE(seen.empty()) << "never inline, whatever thread answers";
        main.runUntilIdle();
        EXPECT_EQ(seen, std::vector<std::string>{"1a"});
        answer(2, "b");
    }
    main.runUntilIdle();
    answer(3, "c");
    main.runUntilIdle();
    EXPECT_EQ(seen, std::vector<std::string>{"1a"}) << "an answer after the edge is gone reaches no one";
}

TEST(QtEdge, FollowNowDeliversInTheSameTurnUntilTheEdgeGoes)
{
    Dispatch::VirtualTimeScheduler main;
    Reactive::PassthroughSubject<int> subject;
    std::vector<int> seen;
    {
        DispatchQt::QtEdge edge(main);
        edge.followNow<int>(subject, [&](const int& value) { seen.push_back(value); });
        subject.send(1);
        EXPECT_EQ(seen, std::vector<int>{1});
    }
    subject.send(2);
    main.runUntilIdle();
    EXPECT_EQ(seen, std::vector<int>{1});
}

#include "QtEdgeTest.moc"
