#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "UseCases/MainThreadReport.h"

namespace {

// The state registry is written on the main thread only: a report made there runs at once (a
// later `deleting` must not be overwritten by a late `empty`), one made elsewhere waits for the
// given scheduler, never for the process's main queue (none is bound here).
TEST(MainThreadReportTest, RunsAtOnceOnTheMainThreadAndOnTheGivenSchedulerFromAnyOther)
{
    struct Case {
        const char* name;
        bool fromWorker;
    };
    for (const auto& c : {Case{"on the main thread", false}, Case{"from a worker", true}}) {
        SCOPED_TRACE(c.name);
        Dispatch::VirtualTimeScheduler main;
        const VexloUseCases::MainThreadReport report(main);
        std::optional<std::thread::id> ranOn;
        const auto make = [&] { report([&ranOn] { ranOn = std::this_thread::get_id(); }); };
        if (c.fromWorker) {
            std::thread worker(make);
            worker.join();
            EXPECT_FALSE(ranOn) << "never on the worker";
            EXPECT_EQ(main.pendingCount(), 1U);
        } else {
            make();
            EXPECT_TRUE(ranOn) << "during the call";
        }
        main.runUntilIdle();
        ASSERT_TRUE(ranOn);
        EXPECT_EQ(*ranOn, std::this_thread::get_id());
    }
}

} // namespace
