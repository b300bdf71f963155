#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/AnyPublisher.h"
#include "VexloContainer/ManagerContainer.h"

namespace VexloContainer::testing {

enum class StoreKind { memory, file };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::memory ? "InMemory" : "OnFile";
}

/// A fresh temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("vexlo-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

/// The outcome of a publisher that has already done its work (or does it on subscription).
template <class O>
struct Outcome {
    std::vector<O> values;
    std::optional<Error> error;
    bool finished = false;
};

template <class O>
Outcome<O> collect(const Reactive::AnyPublisher<O, Error>& publisher)
{
    Outcome<O> outcome;
    auto cancellable = publisher.sink(
        [&outcome](const Reactive::Completion<Error>& completion) {
            if (completion.isFailure()) {
                outcome.error = completion.error();
            } else {
                outcome.finished = true;
            }
        },
        [&outcome](const O& value) { outcome.values.push_back(value); });
    return outcome;
}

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
    ~StoreFixture() { runMainLoop(); }

    /// Runs what other threads sent to the main queue (merges, live-list re-runs).
    void runMainLoop() { scheduler.runUntilIdle(); }

    Dispatch::VirtualTimeScheduler scheduler;

private:
    Dispatch::MainQueueBinding bindMain()
    {
        auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
        if (!binding) {
            std::abort();
        }
        return std::move(*binding);
    }
    Dispatch::MainQueueBinding m_binding;

public:
    TemporaryFolder folder;
    std::unique_ptr<ManagerContainer> container;
    std::shared_ptr<ObjectContext> main;
};

inline Uuid uuidFrom(std::uint8_t seed)
{
    Uuid::Bytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<std::uint8_t>(seed + index);
    }
    return Uuid(bytes);
}

} // namespace VexloContainer::testing
