/*
 * Gives store tests a ready container whose main queue runs on virtual time. Constructing a
 * StoreFixture binds the main queue, prepares a store in memory or in a temporary folder, and
 * exposes the main context. Work that other threads send to the main queue waits until runMainLoop
 * is called.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/AnyPublisher.h"
#include "TestSupport/Await.h"
#include "TestSupport/TemporaryFolder.h"
#include "VexloContainer/ManagerContainer.h"

namespace VexloContainer::testing {

enum class StoreKind { memory, file };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::memory ? "InMemory" : "OnFile";
}

using TestSupport::await;
using TestSupport::collect;
using TestSupport::TemporaryFolder;

/// What a store publisher delivered.
template <class O>
using Outcome = TestSupport::Outcome<O, Error>;

/// A prepared store with the main queue bound to virtual time on the test thread.
class StoreFixture {
public:
    explicit StoreFixture(StoreKind kind = StoreKind::memory)
        : m_binding(bindMain()), container(std::make_unique<ManagerContainer>("vexlo3"))
    {
        auto prepared = collect(container->prepare(folder.path(), kind == StoreKind::memory));
        EXPECT_FALSE(prepared.error) << (prepared.error ? prepared.error->message : "");
        main = container->mainObjectContext();
    }
    // Runs the remaining main-queue work while the container and context still exist; members are
    // destroyed after this body.
    ~StoreFixture() { runMainLoop(); }

    /// Runs what other threads sent to the main queue (merges, live-list re-runs).
    void runMainLoop() { scheduler.runUntilIdle(); }

    // Must stay above m_binding, whose initialiser already uses it.
    Dispatch::VirtualTimeScheduler scheduler;

private:
    Dispatch::MainQueueBinding bindMain()
    {
        auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
        if (!binding) {
            // A constructor has no result to report through, and no test could run without the
            // binding.
            std::abort();
        }
        return std::move(*binding);
    }
    Dispatch::MainQueueBinding m_binding;

public:
    // Declared before the container, so the container is destroyed first and its folder after it.
    TemporaryFolder folder;
    std::unique_ptr<ManagerContainer> container;
    std::shared_ptr<ObjectContext> main;
};

// Counts up from the seed, wrapping after 255: seed 1 gives bytes 1, 2, 3 up to 16. Different
// seeds differ in every byte.
inline Uuid uuidFrom(std::uint8_t seed)
{
    Uuid::Bytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<std::uint8_t>(seed + index);
    }
    return Uuid(bytes);
}

} // namespace VexloContainer::testing
