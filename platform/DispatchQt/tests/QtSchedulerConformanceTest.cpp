#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "DispatchQt/QtMainLoopScheduler.h"
#include "SchedulerConformance.h"

namespace Dispatch::testing {
namespace {

/// The Qt event loop of the test thread, run (blocking for events, never sleeping) until the
/// journal shows what the test waits for.
class QtMainLoopHarness final : public SchedulerHarness {
public:
    explicit QtMainLoopHarness(Journal& journal) : m_journal(journal) {}
    Scheduler& scheduler() override { return m_scheduler; }
    bool runUntil(const Journal::Condition& done) override
    {
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        // Wakes the blocked loop to look at the deadline (processEvents with a time limit would
        // drop WaitForMoreEvents and spin).
        QTimer wake;
        wake.start(100);
        while (!done(m_journal.entries())) {
            if (deadline.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    Journal& m_journal;
    DispatchQt::QtMainLoopScheduler m_scheduler;
};

INSTANTIATE_TEST_SUITE_P(DispatchQt, SchedulerConformance,
                         ::testing::Values(SchedulerKind{
                             "QtMainLoop",
                             [](Journal& journal) { return std::make_unique<QtMainLoopHarness>(journal); }}),
                         schedulerKindName);

} // namespace
} // namespace Dispatch::testing
