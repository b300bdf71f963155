#include "DispatchQt/LaterTurn.h"

#include <utility>

#include "Dispatch/Scheduler.h"

namespace DispatchQt {

LaterTurn::LaterTurn(Dispatch::Scheduler& main, std::function<void()> action)
    : m_main(main), m_state(std::make_shared<State>(State{std::move(action)}))
{}

LaterTurn::~LaterTurn() = default;

void LaterTurn::request()
{
    if (m_state->pending) {
        return;
    }
    m_state->pending = true;
    m_main.schedule([weak = std::weak_ptr(m_state)] {
        if (auto state = weak.lock()) {
            state->pending = false;
            state->action();
        }
    });
}

} // namespace DispatchQt
