#include <memory>

#include "Dispatch/ThreadPoolScheduler.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "SchedulerConformance.h"

namespace Dispatch::testing {
namespace {

/// Virtual time moves only when the test advances it: to the next deadline, turn by turn.
class VirtualTimeHarness final : public SchedulerHarness {
public:
    explicit VirtualTimeHarness(Journal& journal) : m_journal(journal) {}
    Scheduler& scheduler() override { return m_scheduler; }
    bool runUntil(const Journal::Condition& done) override
    {
        while (!done(m_journal.entries())) {
            if (m_scheduler.runOneTurn() > 0) {
                continue;
            }
            const auto next = m_scheduler.nextDeadline();
            if (!next) {
                return false;
            }
            m_scheduler.advanceTo(*next);
        }
        return true;
    }

private:
    Journal& m_journal;
    VirtualTimeScheduler m_scheduler;
};

/// A real clock on worker threads: the test waits for the journal. One worker, so that the
/// order of work due at the same time is observable.
class ThreadPoolHarness final : public SchedulerHarness {
public:
    explicit ThreadPoolHarness(Journal& journal) : m_journal(journal) {}
    Scheduler& scheduler() override { return m_scheduler; }
    bool runUntil(const Journal::Condition& done) override { return m_journal.waitFor(done, std::chrono::seconds(20)); }

private:
    Journal& m_journal;
    ThreadPoolScheduler m_scheduler{1};
};

INSTANTIATE_TEST_SUITE_P(
    Dispatch, SchedulerConformance,
    ::testing::Values(
        SchedulerKind{"VirtualTime", [](Journal& journal) { return std::make_unique<VirtualTimeHarness>(journal); }},
        SchedulerKind{"ThreadPool", [](Journal& journal) { return std::make_unique<ThreadPoolHarness>(journal); }}),
    schedulerKindName);

} // namespace
} // namespace Dispatch::testing
