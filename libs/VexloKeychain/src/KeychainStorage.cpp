/*
 * Keeps keychain items in memory as a copy of what a backend holds, so lookups wait for the first
 * load but not for later backend calls. A State object shared with the worker queue holds the
 * items, the flags and the backend. The constructor queues the load first; reads take the mutex
 * and wait for it, while store, update and remove run on the worker and write the backend before
 * the copy. Without a backend, or when its load fails, the same calls work on memory alone.
 */
#include "VexloKeychain/KeychainStorage.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <openssl/crypto.h>

#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "SecretServiceBackend.h"

namespace VexloKeychain {

namespace {

constexpr std::string_view bundleIdentifier = "VexloKeychain";

// OPENSSL_cleanse is used because a compiler may drop a plain memset of memory that is about to be
// freed. The size of the vector stays as it was.
void wipe(Bytes& bytes)
{
    if (!bytes.empty()) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
    }
}

// Shared by all KeychainStorage objects in the process, so the notice is given once per run and
// not once per object.
std::atomic<bool> volatileNoticeGiven{false};

} // namespace

struct KeychainStorage::State {
    explicit State(std::unique_ptr<KeychainBackend> store) : backend(std::move(store)) {}
    ~State()
    {
        for (auto& item : items) {
            wipe(item.value);
        }
    }

    // The caller must hold the mutex through lock. The wait lets go of it while sleeping, so that
    // the fill can take it, and holds it again on return.
    void waitLoaded(std::unique_lock<std::mutex>& lock) const
    {
        loadedChanged.wait(lock, [this] { return loaded; });
    }

    void logFailure(std::string_view operation, const BackendError& error)
    {
        LogCentral::Logger::error(
            [&] { return std::string(operation) + ": " + statusMessage(error.status) + " " + error.detail; }, __FILE__,
            __func__, bundleIdentifier);
    }

    std::unique_ptr<KeychainBackend> backend; // touched on the worker only
    Dispatch::DispatchQueue worker{"vexlo.keychain"};

    mutable std::mutex mutex;
    mutable std::condition_variable loadedChanged;
    bool loaded = false;
    bool persistent = false;
    bool locked = false;
    std::vector<KeychainItem> items;
};

std::shared_ptr<KeychainStorage> KeychainStorage::make(std::unique_ptr<KeychainBackend> backend)
{
    return std::shared_ptr<KeychainStorage>(new KeychainStorage(std::move(backend)));
}

std::shared_ptr<KeychainStorage> KeychainStorage::makeDefault()
{
    return make(makeSecretServiceBackend());
}

KeychainStorage::KeychainStorage(std::unique_ptr<KeychainBackend> backend)
    : m_state(std::make_shared<State>(std::move(backend)))
{
    // The closure has its own reference to the State, and the constructor returns without waiting
    // for it. With a null backend it still runs, because it must set loaded to release waiting
    // readers.
    m_state->worker.async([state = m_state] {
        std::vector<KeychainItem> loaded;
        bool persistent = false;
        bool locked = false;
        if (state->backend) {
            if (auto items = state->backend->loadAll()) {
                loaded = std::move(*items);
                persistent = true;
            } else {
                // These two statuses count as locked; any other load failure leaves both locked
                // and persistent false.
                locked = items.error().status == KeychainStatus::interactionNotAllowed ||
                         items.error().status == KeychainStatus::authFailed;
                state->logFailure("Secret Service unavailable, secrets are kept for this run only", items.error());
                // Dropping the backend turns store, update and remove into memory-only calls for
                // the rest of this object's life, as nothing loads again later.
                state->backend.reset();
            }
        }
        {
            std::lock_guard lock(state->mutex);
            state->persistent = persistent;
            state->locked = locked;
            // Anything stored before the fill ended is newer than what the backend held.
            for (auto& item : loaded) {
                // Two items are the same when class and full attribute set are equal, as in
                // store(); matches() would be too loose here.
                const bool replaced = std::ranges::any_of(state->items, [&](const KeychainItem& held) {
                    return held.itemClass == item.itemClass && held.attributes == item.attributes;
                });
                if (!replaced) {
                    state->items.push_back(std::move(item));
                }
            }
            // Set under the same lock as the items and flags, so a reader that sees loaded also
            // sees the whole fill.
            state->loaded = true;
        }
        state->loadedChanged.notify_all();
    });
}

KeychainStorage::~KeychainStorage()
{
    flush();
}

bool KeychainStorage::isPersistent() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->waitLoaded(lock);
    return m_state->persistent;
}

bool KeychainStorage::isLocked() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->waitLoaded(lock);
    return m_state->locked;
}

std::optional<std::string> KeychainStorage::takeVolatileStorageNotice()
{
    // The order matters: a persistent storage stops at the first test and doesn't use up the one
    // notice. exchange() returns the old value, so the first volatile caller gets false and the
    // text, the second gets true and nothing.
    if (isPersistent() || volatileNoticeGiven.exchange(true)) {
        return std::nullopt;
    }
    return std::string("keychain_unavailable_message");
}

// Returns copies, secret values included, which later writes don't change. An empty vector means
// that nothing matched.
std::vector<KeychainItem> KeychainStorage::find(ItemClass itemClass, const Attributes& query) const
{
    std::unique_lock lock(m_state->mutex);
    m_state->waitLoaded(lock);
    std::vector<KeychainItem> found;
    for (const auto& item : m_state->items) {
        if (matches(item, itemClass, query)) {
            found.push_back(item);
        }
    }
    return found;
}

std::expected<void, BackendError> KeychainStorage::store(KeychainItem item)
{
    // On the worker, so writes reach the backend and this copy in one order; the copy changes
    // only once the backend holds the value.
    auto stored = m_state->worker.sync([&]() -> std::expected<void, BackendError> {
        if (m_state->backend) {
            if (auto written = m_state->backend->store(item); !written) {
                m_state->logFailure("store", written.error());
                return written;
            }
        }
        std::lock_guard lock(m_state->mutex);
        // Only an item with exactly the same attributes is replaced; one that differs in a single
        // attribute is kept beside the new one.
        auto held = std::ranges::find_if(m_state->items, [&](const KeychainItem& candidate) {
            return candidate.itemClass == item.itemClass && candidate.attributes == item.attributes;
        });
        if (held != m_state->items.end()) {
            // The old bytes are cleared first, since the assignment may free their buffer or
            // overwrite only part of it.
            wipe(held->value);
            held->value = item.value;
        } else {
            m_state->items.push_back(item);
        }
        return {};
    });
    // The copy above has its own bytes, so the parameter's are cleared on success and failure
    // alike.
    wipe(item.value);
    return stored;
}

std::expected<std::size_t, BackendError> KeychainStorage::update(ItemClass itemClass, const Attributes& query,
                                                                 const Bytes& value)
{
    return m_state->worker.sync([&]() -> std::expected<std::size_t, BackendError> {
        // Matches are collected under the mutex and written after it is released, so readers don't
        // wait on the backend. The first failure stops further changes but undoes nothing: with
        // three matches and the second refused, the first keeps the new value, the other two keep
        // the old one, and the error replaces the count. No match gives 0, not an error.
        std::vector<KeychainItem> changed;
        {
            std::lock_guard lock(m_state->mutex);
            for (const auto& item : m_state->items) {
                if (matches(item, itemClass, query)) {
                    changed.push_back(KeychainItem{item.itemClass, item.attributes, value});
                }
            }
        }
        std::expected<std::size_t, BackendError> result = changed.size();
        // After a failure the loop goes on only to wipe the remaining copies of the value.
        for (auto& item : changed) {
            if (m_state->backend && result) {
                if (auto written = m_state->backend->store(item); !written) {
                    m_state->logFailure("update", written.error());
                    result = std::unexpected(written.error());
                }
            }
            if (result) {
                std::lock_guard lock(m_state->mutex);
                for (auto& held : m_state->items) {
                    if (held.itemClass == item.itemClass && held.attributes == item.attributes) {
                        wipe(held.value);
                        held.value = value;
                    }
                }
            }
            wipe(item.value);
        }
        return result;
    });
}

std::expected<std::size_t, BackendError> KeychainStorage::remove(ItemClass itemClass, const Attributes& query)
{
    // On the worker, as writes are: the backend first, then this copy, so a removal it refuses
    // leaves both as they were.
    return m_state->worker.sync([&]() -> std::expected<std::size_t, BackendError> {
        if (m_state->backend) {
            // Also sent when nothing here matches: another process may have stored one since the fill.
            if (auto done = m_state->backend->remove(itemClass, query); !done) {
                m_state->logFailure("remove", done.error());
                return std::unexpected(done.error());
            }
        }
        std::lock_guard lock(m_state->mutex);
        auto removed = std::ranges::remove_if(m_state->items, [&](KeychainItem& item) {
            if (!matches(item, itemClass, query)) {
                return false;
            }
            wipe(item.value);
            return true;
        });
        // remove_if moves the kept items to the front and returns the leftover tail, so its length
        // is the number removed: five items with two matches give 2.
        const auto count = static_cast<std::size_t>(std::ranges::distance(removed));
        m_state->items.erase(removed.begin(), removed.end());
        return count;
    });
}

// The work takes its turn with the load and the writes, so it runs after any store that finished
// before this call.
void KeychainStorage::perform(std::function<void()> work)
{
    m_state->worker.async(std::move(work));
}

void KeychainStorage::whenReady(std::function<void()> ready)
{
    // The first fill is the worker's first item, so anything queued after it runs once it ended.
    m_state->worker.async(std::move(ready));
}

// The empty closure takes its turn behind everything already queued, so sync() returns once that
// has ended. The destructor uses this to let pending work finish.
void KeychainStorage::flush()
{
    m_state->worker.sync([] {});
}

} // namespace VexloKeychain
