#pragma once

#include <memory>
#include <mutex>

namespace VXCommDeviceFramework {

class INativeBTLEDevice;

/// A device's hold on its platform peripheral object. Callers take a counted reference and call
/// the object with no lock of the record held: the platform may hold its own delivery lock while
/// it reports into the record, so calling it under a record lock would invert the two. The old
/// object of a replacement is destroyed by the caller, outside this lock.
/// Thread contract: any thread; the lock is a leaf.
class BtleLink {
public:
    [[nodiscard]] std::shared_ptr<INativeBTLEDevice> native() const
    {
        std::lock_guard guard(m_mutex);
        return m_native;
    }
    [[nodiscard]] bool hasNative() const
    {
        std::lock_guard guard(m_mutex);
        return m_native != nullptr;
    }
    /// Installs `native` and returns the previous object (to be detached and dropped by the caller).
    std::shared_ptr<INativeBTLEDevice> exchange(std::shared_ptr<INativeBTLEDevice> native)
    {
        std::lock_guard guard(m_mutex);
        std::swap(m_native, native);
        return native;
    }
    /// Installs `native` only when no object is held; false (and `native` untouched) otherwise.
    bool installIfEmpty(std::shared_ptr<INativeBTLEDevice>& native)
    {
        std::lock_guard guard(m_mutex);
        if (m_native) {
            return false;
        }
        m_native = std::move(native);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<INativeBTLEDevice> m_native;
};

} // namespace VXCommDeviceFramework
