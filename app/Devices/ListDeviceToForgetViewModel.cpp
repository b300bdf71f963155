/*
 * Keeps the ticked devices as a published set beside the published list they come from. Every
 * change to the ticks builds a complete set and assigns it once, so a call such as selectAll() is
 * one change however long the list is. The button title is worked out on request from the sizes of
 * the two.
 */
#include "Devices/ListDeviceToForgetViewModel.h"

#include <utility>

#include "LogCentral/Logger.h"

namespace VexloDevices {

using VexloConnDevice::DeviceSet;

ListDeviceToForgetViewModel::ListDeviceToForgetViewModel(
    std::vector<std::shared_ptr<VexloConnDevice::Device>> devicesToForget, ForgetDevicesAction forgetDevicesAction)
    : m_forgetDevicesAction(std::move(forgetDevicesAction))
{
    // The parameter hides the property of the same name, so this-> is needed to reach the
    // property.
    this->devicesToForget = devicesToForget;
}

ListDeviceToForgetViewModel::~ListDeviceToForgetViewModel()
{
    LogCentral::Logger::debug("Deinit ListDeviceToForgetViewModel", __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

bool ListDeviceToForgetViewModel::allSelected() const
{
    return selecteds.get().size() == devicesToForget.get().size();
}

bool ListDeviceToForgetViewModel::isSelected(const VexloConnDevice::Device& device) const
{
    return selecteds.get().contains(device);
}

void ListDeviceToForgetViewModel::setSelected(bool selected, const std::shared_ptr<VexloConnDevice::Device>& device)
{
    auto next = selecteds.get();
    if (device) {
        if (selected) {
            next.insert(device);
        } else {
            next.remove(*device);
        }
    }
    selecteds = next;
}

void ListDeviceToForgetViewModel::selectAll(bool selected)
{
    // Starting from an empty set also drops a ticked device that is no longer listed.
    DeviceSet next;
    if (selected) {
        for (const auto& device : devicesToForget.get()) {
            next.insert(device);
        }
    }
    selecteds = next;
}

ListDeviceToForgetViewModel::ButtonTitle ListDeviceToForgetViewModel::buttonTitle() const
{
    // With three devices listed, three ticked gives the all-devices key without arguments, and two
    // ticked gives the counted key with 2.
    if (allSelected()) {
        return {std::string(allDevicesKey.key), {}};
    }
    return {std::string(countedDevicesKey.key), {static_cast<long long>(selecteds.get().size())}};
}

void ListDeviceToForgetViewModel::forget()
{
    if (m_forgetDevicesAction) {
        m_forgetDevicesAction(selecteds.get());
    }
}

void ListDeviceToForgetViewModel::stop()
{
    m_subscribers.removeAll();
    selecteds = DeviceSet{};
}

} // namespace VexloDevices
