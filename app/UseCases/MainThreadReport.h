#pragma once

#include <functional>

namespace VexloUseCases {

/// Runs `report` now when on the main thread, else in the main queue's next turn: the state
/// registry is written on the main thread only, and a cancellation may come from another one.
/// Thread contract: any thread.
void onMainThread(std::function<void()> report);

} // namespace VexloUseCases
