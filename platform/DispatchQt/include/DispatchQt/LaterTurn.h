#pragma once

#include <functional>
#include <memory>

#include "DispatchQt/DispatchQtExport.h"

namespace Dispatch {
class Scheduler;
}

namespace DispatchQt {

/// Runs an action once on a later turn of the main queue, however often it is asked for before
/// then; nothing runs once the holder is gone. Screen models use it (through QtEdge) to read
/// published values after they are stored: a Published announces before it stores.
/// Thread contract: main thread only.
class DISPATCHQT_EXPORT LaterTurn {
public:
    /// `main` must outlive the holder's last request.
    LaterTurn(Dispatch::Scheduler& main, std::function<void()> action);
    LaterTurn(const LaterTurn&) = delete;
    LaterTurn& operator=(const LaterTurn&) = delete;
    ~LaterTurn();

    void request();

private:
    struct State {
        std::function<void()> action;
        bool pending = false;
    };
    Dispatch::Scheduler& m_main;
    std::shared_ptr<State> m_state;
};

} // namespace DispatchQt
