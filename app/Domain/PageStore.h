#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Future.h"
#include "VexloContainer/ObjectContext.h"

/// How a paginator stores a page it received without holding the HTTP delivery thread: the store
/// work is queued on the context's own queue, and the main queue takes the outcome.
/// Thread contract: any thread; `take` on the main thread.
namespace VexloDomain::PageStore {

/// A page as the main queue takes it: whether it was stored, and the server's total.
struct Outcome {
    std::expected<void, std::string> stored;
    std::int64_t total = 0;
};

/// Queues `store` on `context`'s queue (where the store's own waits run inline) and publishes its
/// outcome with `total` once it has run.
template <class Failure>
Reactive::AnyPublisher<Outcome, Failure> onContext(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                                   std::int64_t total,
                                                   std::function<std::expected<void, std::string>()> store)
{
    return Reactive::Future<Outcome, Failure>([&](const typename Reactive::Future<Outcome, Failure>::Promise& promise) {
        context->perform([store = std::move(store), total, promise] { promise(Outcome{store(), total}); });
    });
}

/// On the context's queue: saves the context when it has changes, then runs `count`; the first
/// error's message.
std::expected<void, std::string> saveAndCount(VexloContainer::ObjectContext& context,
                                              const std::function<std::expected<void, VexloContainer::Error>()>& count);

/// Takes the server's total and logs a page that could not be stored.
void take(const Outcome& outcome, std::atomic<std::int64_t>& total, const char* function);

} // namespace VexloDomain::PageStore
