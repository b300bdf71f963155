#include "Components/ClassStartRequest.h"

#include <utility>

#include "Dispatch/Scheduler.h"

namespace VexloComponents {

ClassStartRequest::ClassStartRequest(Dispatch::Scheduler& main, HandOff handOff)
    : m_main(&main), m_handOff(std::move(handOff))
{}

void ClassStartRequest::request(MediaItemAndAnalytics item, Dispatch::Duration delay)
{
    cancel();
    // The scheduled step holds its own hand-off: the screen (and this request) may be gone by then.
    m_pending = m_main->schedule(delay, [handOff = m_handOff, item = std::move(item)] {
        if (handOff) {
            handOff(item);
        }
    });
}

void ClassStartRequest::cancel()
{
    if (m_pending) {
        std::exchange(m_pending, std::nullopt)->cancel();
    }
}

} // namespace VexloComponents
