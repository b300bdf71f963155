#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VexloKeychain/KeychainBackend.h"
#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// The program's keychain items: an in-memory copy that answers reads at once, written through
/// to a backend (the Secret Service) by one worker thread, in call order.
///
/// The copy is filled once, on the worker, when the storage is made; a call made before that
/// first fill waits for it (it is started at program start-up, well before the first sign-in
/// read; `whenReady` lets a caller wait without blocking). Without a backend (no Secret Service
/// on this machine) secrets live in this copy only, for the run; nothing is written to a file.
/// A write or a removal waits until the backend has done it and only then changes the copy: one
/// the backend refuses (a locked collection) changes nothing and returns the backend's error, so
/// nothing is reported saved, or gone, that the next run would find otherwise.
///
/// Thread contract: every member may be called from any thread; a write or a removal waits for
/// a D-Bus round trip, so the program makes them off the UI thread (`perform`); `whenReady` and
/// `perform` call back on the storage's worker.
class VEXLOKEYCHAIN_EXPORT KeychainStorage {
public:
    /// Storage over `backend`; none keeps secrets in memory only.
    static std::shared_ptr<KeychainStorage> make(std::unique_ptr<KeychainBackend> backend);
    /// The Secret Service when this session offers one, otherwise memory only.
    static std::shared_ptr<KeychainStorage> makeDefault();

    ~KeychainStorage();
    KeychainStorage(const KeychainStorage&) = delete;
    KeychainStorage& operator=(const KeychainStorage&) = delete;

    /// True when secrets outlive the run (a backend answered the first fill).
    bool isPersistent() const;
    /// True when the first fill found the keyring locked and it stayed locked (its unlock prompt
    /// refused): this run keeps secrets in memory, and what the keyring holds is left as it is.
    bool isLocked() const;
    /// The notice to show the rider when secrets cannot be kept between runs: given once per
    /// process, none afterwards and when the storage is persistent.
    std::optional<std::string> takeVolatileStorageNotice();

    /// Items of the class matching `query`, in storage order.
    std::vector<KeychainItem> find(ItemClass itemClass, const Attributes& query) const;
    /// Adds the item, or replaces the value of the item with the same class and attributes;
    /// returns once the backend stored it, or with its refusal.
    std::expected<void, BackendError> store(KeychainItem item);
    /// Gives every item matching `query` the new value; returns how many matched, or the
    /// backend's refusal (that item and the ones after it keep their old value).
    std::expected<std::size_t, BackendError> update(ItemClass itemClass, const Attributes& query, const Bytes& value);
    /// Removes every matching item; returns how many there were here once the backend removed
    /// them too, or its refusal (then every item stays).
    std::expected<std::size_t, BackendError> remove(ItemClass itemClass, const Attributes& query);

    /// Runs `work` on the worker after every write requested so far.
    void perform(std::function<void()> work);
    /// Calls `ready` on the worker once the first fill has ended.
    void whenReady(std::function<void()> ready);
    /// Waits until every write requested so far reached the backend.
    void flush();

private:
    struct State;
    explicit KeychainStorage(std::unique_ptr<KeychainBackend> backend);
    std::shared_ptr<State> m_state;
};

} // namespace VexloKeychain
