#pragma once

// Private helpers of DeviceManager shared by its source files.

#include <memory>
#include <utility>

#include "VexloConnDevice/DeviceManager.h"

namespace VexloConnDevice {

template <class Change>
void DeviceManager::modifyDevices(Change change)
{
    DeviceSet devices = m_devices.get();
    change(devices);
    m_devices = devices;
}

template <class Change>
void DeviceManager::modifyDevicesToDisconnect(Change change)
{
    DeviceSet queue = m_devicesToDisconnect.get();
    change(queue);
    m_devicesToDisconnect = queue;
}

template <class Work>
void DeviceManager::onMain(Work work)
{
    // Held weakly: a manager that is gone has nothing left to update.
    m_main.schedule([weak = weak_from_this(), work = std::move(work)]() mutable {
        if (auto self = weak.lock()) {
            work(*self);
        }
    });
}

} // namespace VexloConnDevice
