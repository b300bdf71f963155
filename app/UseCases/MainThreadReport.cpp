/*
 * Compares the calling thread's id with the one recorded at construction, then either runs the
 * report inline or moves it into the scheduler's queue.
 */
#include "UseCases/MainThreadReport.h"

#include <utility>

#include "Dispatch/Scheduler.h"

namespace VexloUseCases {

MainThreadReport::MainThreadReport(Dispatch::Scheduler& main) : m_main(&main), m_mainThread(std::this_thread::get_id())
{}

void MainThreadReport::operator()(std::function<void()> report) const
{
    if (std::this_thread::get_id() == m_mainThread) {
        report();
        return;
    }
    m_main->schedule(std::move(report));
}

} // namespace VexloUseCases
