/*
 * Drives the library clock from a virtual scheduler: each move sets it to the same time elapsed
 * since construction, then runs the settle callbacks in order until one returns false.
 */
#include "VexloConnDevice/LibraryTimeAdapter.h"

#include <utility>

namespace VexloConnDevice {

LibraryTimeAdapter::LibraryTimeAdapter(Dispatch::VirtualTimeScheduler& main, std::chrono::milliseconds step)
    : m_main(main), m_mainStart(main.now()), m_libraryStart(m_clock->now())
{
    m_main.setTimeMoved([this](Dispatch::TimePoint time) { moved(time); }, step);
}

LibraryTimeAdapter::~LibraryTimeAdapter()
{
    // The callback captures this, so it must be cleared before the adapter is gone.
    m_main.setTimeMoved({});
}

void LibraryTimeAdapter::addSettle(Settle settle)
{
    m_settles.push_back(std::move(settle));
}

void LibraryTimeAdapter::moved(Dispatch::TimePoint time)
{
    m_clock->advanceTo(m_libraryStart +
                       std::chrono::duration_cast<VXCommDeviceFramework::Clock::duration>(time - m_mainStart));
    for (const auto& settle : m_settles) {
        if (m_stuck) {
            return;
        }
        m_stuck = !settle();
    }
}

} // namespace VexloConnDevice
