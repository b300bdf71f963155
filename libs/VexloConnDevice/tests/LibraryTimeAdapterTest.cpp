#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Dispatch/VirtualTimeScheduler.h>
#include <VexloConnDevice/LibraryTimeAdapter.h>

using namespace std::chrono_literals;
using VexloConnDevice::LibraryTimeAdapter;

namespace {

std::string millis(std::chrono::nanoseconds time)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

} // namespace

// Each move of the main queue's clock moves the library's to the same instant (in steps of at
// most 50 ms) and settles the library before main's work due then; the adapter gone, main's clock
// moves alone.
TEST(LibraryTimeAdapter, TheLibraryFollowsMainAndSettlesBeforeMainWorkDueThen)
{
    Dispatch::VirtualTimeScheduler main;
    std::vector<std::string> log;
    {
        LibraryTimeAdapter time(main, 50ms);
        const auto libraryStart = time.clock()->now();
        const auto mainStart = main.now();
        main.schedule(120ms, [&] { log.push_back("main@" + millis(main.now() - mainStart)); });
        time.addSettle([&] {
            log.push_back("settle@" + millis(time.clock()->now() - libraryStart));
            return true;
        });
        main.advance(120ms);
        EXPECT_EQ(log, (std::vector<std::string>{"settle@50", "settle@100", "settle@120", "main@120"}));
        EXPECT_FALSE(time.stuck());
    }
    main.advance(1s);
    EXPECT_EQ(log.size(), 4U);
}

// A library thread that does not get through its work is reported once and not waited for again.
TEST(LibraryTimeAdapter, AStuckLibraryIsReportedAndNotWaitedForAgain)
{
    Dispatch::VirtualTimeScheduler main;
    LibraryTimeAdapter time(main, 50ms);
    const auto libraryStart = time.clock()->now();
    int firstCalls = 0;
    int secondCalls = 0;
    time.addSettle([&] { return ++firstCalls < 2; });
    time.addSettle([&] {
        ++secondCalls;
        return true;
    });
    main.advance(200ms);
    EXPECT_TRUE(time.stuck());
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(time.clock()->now() - libraryStart, 200ms) << "the library's clock still follows";
}
