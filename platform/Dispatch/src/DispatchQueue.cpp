/*
 * Runs work on serial, concurrent and main queues over a Scheduler. A serial queue keeps items in
 * its own deque and puts one drain at a time on its target; a concurrent queue passes each item
 * straight to its target; the main queue passes it to the scheduler that bindMain() has bound, or
 * holds it until there is one. The async and one-shot schedule calls meet in
 * State::scheduleAfter(), and syncImpl() is an async whose caller sleeps until the item has run.
 * For isCurrent(), a thread-local pointer names the running State, while the main queue compares
 * thread ids.
 */
#include "Dispatch/DispatchQueue.h"

#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Dispatch/ThreadPoolScheduler.h"
#include "Parker.h"

namespace Dispatch {

namespace {

ThreadPoolScheduler& sharedPool()
{
    static ThreadPoolScheduler pool;
    return pool;
}

/// The main queue's binding: the main-loop scheduler, the main thread, and the work sent while
/// nothing was bound (handed over in order when a binding is made).
struct MainBinding {
    std::mutex mutex;
    // Null while unbound, which sends new work to `held` and makes isCurrent() false for the main
    // queue.
    Scheduler* scheduler = nullptr;
    std::thread::id mainThread;
    struct Held {
        Duration delay{};
        Action action;
        std::shared_ptr<RepeatingAction> repeating;
        CancellationToken token;
    };
    std::vector<Held> held;
};

MainBinding& mainBinding()
{
    static MainBinding binding;
    return binding;
}

/// The queue whose work the running thread is doing (an opaque DispatchQueue state), if any.
thread_local const void* t_currentQueue = nullptr;

/// Marks the running thread as working for a queue, for isCurrent().
class CurrentQueueScope {
public:
    // The previous pointer is put back on exit, so a scope opened inside another leaves the outer
    // queue current again.
    explicit CurrentQueueScope(const void* state) : m_previous(std::exchange(t_currentQueue, state)) {}
    ~CurrentQueueScope() { t_currentQueue = m_previous; }
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

private:
    const void* m_previous;
};

TimePoint monotonicNow()
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

} // namespace

struct DispatchQueue::State : std::enable_shared_from_this<DispatchQueue::State> {
    enum class Kind { serial, concurrent, main };

    State(std::string label, Kind kind, Scheduler* target) : label(std::move(label)), kind(kind), target(target) {}

    const std::string label;
    const Kind kind;
    Scheduler* const target; // serial and concurrent queues

    // Serial queues: the items wait here and one drain at a time runs them on the target.
    struct Item {
        Action action;
        CancellationToken token;
    };
    std::mutex mutex;
    std::deque<Item> items;
    bool draining = false;
    // Cleared by ~DispatchQueue(). A scheduled drain shares ownership of the State and can outlive
    // the queue; this flag tells it to stop.
    bool alive = true;

    void enqueue(Item item)
    {
        std::lock_guard lock(mutex);
        if (!alive) {
            return;
        }
        items.push_back(std::move(item));
        if (!draining) {
            draining = true;
            // Called with the mutex held, so the target must not run the action inside schedule():
            // drain() takes the same mutex. While `draining` is set, later items just join the
            // deque, which keeps them in order and one at a time.
            target->schedule([self = shared_from_this()] { self->drain(); });
        }
    }

    /// Runs what was queued when the drain began; later items get a new drain, so a long queue
    /// does not keep one worker (or one main-loop turn) forever.
    void drain()
    {
        std::size_t count = 0;
        {
            std::lock_guard lock(mutex);
            count = items.size();
        }
        CurrentQueueScope scope(this);
        // With three items waiting `count` is 3; if the second adds another, that one is left for
        // the next drain.
        for (std::size_t i = 0; i < count; ++i) {
            // Taken out under the lock but run and destroyed without it, so the action may send
            // more work to this queue.
            Item item;
            {
                std::lock_guard lock(mutex);
                if (!alive || items.empty()) {
                    break;
                }
                item = std::move(items.front());
                items.pop_front();
            }
            if (!item.token.isCancelled()) {
                item.action();
            }
        }
        std::lock_guard lock(mutex);
        if (alive && !items.empty()) {
            // `draining` stays true across the handover, so an enqueue in between does not start a
            // second drain.
            target->schedule([self = shared_from_this()] { self->drain(); });
        } else {
            draining = false;
        }
    }

    CancellationToken scheduleAfter(Duration delay, Action action)
    {
        CancellationToken token;
        switch (kind) {
        case Kind::main:
            return scheduleOnMain(delay, std::move(action), nullptr);
        case Kind::concurrent: {
            auto inner = target->schedule(delay, [self = shared_from_this(), action = std::move(action)]() mutable {
                CurrentQueueScope scope(self.get());
                action();
            });
            return inner;
        }
        case Kind::serial:
            if (delay <= Duration::zero()) {
                enqueue(Item{std::move(action), token});
            } else {
                // The timer holds the State weakly, so a pending delay does not keep it alive. The
                // item carries the caller's token, so a cancel still counts once the delay has
                // passed and the item waits its turn.
                auto inner =
                    target->schedule(delay, [weak = weak_from_this(), action = std::move(action), token]() mutable {
                        if (auto self = weak.lock()) {
                            self->enqueue(Item{std::move(action), token});
                        }
                    });
                token.chain(inner);
            }
            return token;
        }
        return token;
    }

    CancellationToken scheduleRepeating(Duration interval, RepeatingAction action)
    {
        // Shared because each tick on a serial queue makes an item of its own that calls the same
        // action.
        auto shared = std::make_shared<RepeatingAction>(std::move(action));
        switch (kind) {
        case Kind::main:
            return scheduleOnMain(interval, nullptr, shared);
        case Kind::concurrent:
            return target->scheduleRepeating(interval, [self = shared_from_this(), shared] {
                CurrentQueueScope scope(self.get());
                (*shared)();
            });
        case Kind::serial:
            break;
        }
        CancellationToken token;
        // A tick only queues the action, so a run longer than the interval holds up the next runs
        // and never overlaps them.
        auto inner = target->scheduleRepeating(interval, [weak = weak_from_this(), shared, token] {
            if (auto self = weak.lock()) {
                self->enqueue(Item{[shared] { (*shared)(); }, token});
            }
        });
        token.chain(inner);
        return token;
    }

    // A non-null `repeating` takes precedence over `action`, and `delay` is then the interval.
    static CancellationToken scheduleOnMain(Duration delay, Action action, std::shared_ptr<RepeatingAction> repeating)
    {
        auto& binding = mainBinding();
        std::unique_lock lock(binding.mutex);
        if (binding.scheduler == nullptr) {
            CancellationToken token;
            binding.held.push_back(MainBinding::Held{delay, std::move(action), std::move(repeating), token});
            return token;
        }
        Scheduler* scheduler = binding.scheduler;
        // The scheduler is called with the mutex released, so it may come back to the main queue
        // without blocking here.
        lock.unlock();
        if (repeating) {
            return scheduler->scheduleRepeating(delay, [repeating] { (*repeating)(); });
        }
        return scheduler->schedule(delay, std::move(action));
    }
};

DispatchQueue::DispatchQueue(std::string label) : DispatchQueue(std::move(label), sharedPool()) {}

DispatchQueue::DispatchQueue(std::string label, Scheduler& target)
    : m_state(std::make_shared<State>(std::move(label), State::Kind::serial, &target))
{}

DispatchQueue::DispatchQueue(std::shared_ptr<State> state) : m_state(std::move(state)) {}

DispatchQueue::~DispatchQueue()
{
    // Declared before the lock and so destroyed after it: the captures of dropped actions may run
    // any code in their destructors, which must not meet a held mutex.
    std::deque<State::Item> dropped;
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
    dropped.swap(m_state->items);
}

DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue queue(std::make_shared<State>("main", State::Kind::main, nullptr));
    return queue;
}

DispatchQueue& DispatchQueue::global()
{
    // The pool is constructed before this queue is, so at exit it is destroyed after it.
    static DispatchQueue queue(std::make_shared<State>("global", State::Kind::concurrent, &sharedPool()));
    return queue;
}

// Call it on the thread that runs `mainLoop`: the calling thread is recorded as the main one. A
// second bind is refused and leaves the first in place.
std::expected<MainQueueBinding, DispatchError> DispatchQueue::bindMain(Scheduler& mainLoop)
{
    auto& binding = mainBinding();
    std::vector<MainBinding::Held> held;
    {
        std::lock_guard lock(binding.mutex);
        if (binding.scheduler != nullptr) {
            return std::unexpected(DispatchError::mainQueueAlreadyBound);
        }
        binding.scheduler = &mainLoop;
        binding.mainThread = std::this_thread::get_id();
        held.swap(binding.held);
    }
    // Held delays count from the bind, not from the original call: work sent with a 50 ms delay
    // and held for 200 ms is due 50 ms from here.
    for (auto& work : held) {
        if (work.token.isCancelled()) {
            continue;
        }
        auto inner = work.repeating
                         ? mainLoop.scheduleRepeating(work.delay, [repeating = work.repeating] { (*repeating)(); })
                         : mainLoop.schedule(work.delay, std::move(work.action));
        // The caller holds the outer token, so its cancel must reach the scheduler's. One that
        // came after the check above still does, as chaining to a cancelled token cancels the
        // dependent at once.
        work.token.chain(inner);
    }
    return MainQueueBinding(&mainLoop);
}

// Calls `turn` while pool workers are running items, since such an item may itself be waiting for
// the main queue. Items still queued in the pool do not count as busy, and the limit is checked
// only between turns, so a long turn can overrun it.
void DispatchQueue::finishSharedWork(const std::function<void()>& turn, Duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (sharedPool().isBusy() && std::chrono::steady_clock::now() < deadline) {
        turn();
        // A worker that does not wait for the main queue needs its own time, not this thread's.
        std::this_thread::yield();
    }
}

void DispatchQueue::unbindMain(Scheduler* scheduler) noexcept
{
    auto& binding = mainBinding();
    std::lock_guard lock(binding.mutex);
    // Only the scheduler that is bound can be unbound, so a binding for another one changes
    // nothing. Work sent from here on is held for the next bind.
    if (binding.scheduler == scheduler) {
        binding.scheduler = nullptr;
        binding.mainThread = std::thread::id{};
    }
}

const std::string& DispatchQueue::label() const noexcept
{
    return m_state->label;
}

bool DispatchQueue::isSerial() const noexcept
{
    return m_state->kind != State::Kind::concurrent;
}

bool DispatchQueue::isCurrent() const noexcept
{
    if (m_state->kind == State::Kind::main) {
        auto& binding = mainBinding();
        std::lock_guard lock(binding.mutex);
        return binding.scheduler != nullptr && binding.mainThread == std::this_thread::get_id();
    }
    return t_currentQueue == m_state.get();
}

void DispatchQueue::async(Action action)
{
    m_state->scheduleAfter(Duration::zero(), std::move(action));
}

void DispatchQueue::asyncAfter(Duration delay, Action action)
{
    m_state->scheduleAfter(delay, std::move(action));
}

void DispatchQueue::asyncAfter(TimePoint deadline, Action action)
{
    // Measured on the queue's own clock, so a deadline follows a scheduler with virtual time. A
    // deadline already past gives a negative delay, which a serial queue treats as zero.
    m_state->scheduleAfter(deadline - now(), std::move(action));
}

void DispatchQueue::syncImpl(std::move_only_function<void()> work)
{
    // Waiting here for an item on the same serial queue would never end, as that item could start
    // only after the current one returns.
    if (isCurrent()) {
        work();
        return;
    }
    // Shared with the queued item: its wake may still be on its way out when the caller, already
    // woken, has returned.
    struct Completion {
        detail::Parker parker;
        std::exception_ptr error;
    };
    auto completion = std::make_shared<Completion>();
    // `work` can be captured by reference because the caller stays parked until it has run. An
    // exception is carried back in `completion` and rethrown on the calling thread.
    async([&work, completion] {
        try {
            work();
        } catch (...) {
            completion->error = std::current_exception();
        }
        completion->parker.unpark();
    });
    completion->parker.park();
    if (completion->error) {
        std::rethrow_exception(completion->error);
    }
}

TimePoint DispatchQueue::now() const
{
    if (m_state->kind == State::Kind::main) {
        auto& binding = mainBinding();
        std::lock_guard lock(binding.mutex);
        return binding.scheduler != nullptr ? binding.scheduler->now() : monotonicNow();
    }
    return m_state->target->now();
}

CancellationToken DispatchQueue::schedule(Action action)
{
    return m_state->scheduleAfter(Duration::zero(), std::move(action));
}

CancellationToken DispatchQueue::schedule(Duration delay, Action action)
{
    return m_state->scheduleAfter(delay, std::move(action));
}

CancellationToken DispatchQueue::scheduleRepeating(Duration interval, RepeatingAction action)
{
    return m_state->scheduleRepeating(interval, std::move(action));
}

} // namespace Dispatch
