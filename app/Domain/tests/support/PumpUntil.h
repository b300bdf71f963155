#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "support/StoreFixture.h"

namespace VexloDomain::testing {

/// Runs the store's main queue until `done` holds or 30 s have passed; answers of the local
/// service arrive from its threads, so this waits on real time for them (it never sleeps).
inline bool pumpUntil(VexloContainer::testing::StoreFixture& store, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        store.runMainLoop();
        std::this_thread::yield();
    }
    return done();
}

} // namespace VexloDomain::testing
