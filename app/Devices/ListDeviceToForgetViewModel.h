#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Domain/LocalizationKey.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

/// The selection behind the forget-devices screen: the devices that may be forgotten (in
/// display order), which of them are ticked, and the action that forgets the ticked ones. It
/// forgets nothing itself. Thread contract: the main thread.
class ListDeviceToForgetViewModel final {
public:
    using ForgetDevicesAction = std::function<void(const VexloConnDevice::DeviceSet&)>;

    /// Localisation keys of the forget button.
    static constexpr VexloDomain::LocalizationKey allDevicesKey{"LIST.FORGET.DEVICES.BUTTON.ALL.DEVICES"};
    static constexpr VexloDomain::LocalizationKey countedDevicesKey{"LIST.FORGET.DEVICES.BUTTON.N.DEVICES"};

    /// The forget button's title: a key, or a key's format with the count of ticked devices.
    struct ButtonTitle {
        std::string key;
        std::vector<long long> arguments;
        friend bool operator==(const ButtonTitle&, const ButtonTitle&) = default;
    };

    ListDeviceToForgetViewModel(std::vector<std::shared_ptr<VexloConnDevice::Device>> devicesToForget,
                                ForgetDevicesAction forgetDevicesAction);
    ~ListDeviceToForgetViewModel();
    ListDeviceToForgetViewModel(const ListDeviceToForgetViewModel&) = delete;
    ListDeviceToForgetViewModel& operator=(const ListDeviceToForgetViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<VexloConnDevice::DeviceSet> selecteds{objectWillChange, {}};
    Reactive::Published<std::vector<std::shared_ptr<VexloConnDevice::Device>>> devicesToForget{objectWillChange, {}};

    /// As many ticked as listed (an empty list counts as all ticked).
    [[nodiscard]] bool allSelected() const;
    [[nodiscard]] bool isSelected(const VexloConnDevice::Device& device) const;
    /// Ticks or unticks the device; observers are told either way.
    void setSelected(bool selected, const std::shared_ptr<VexloConnDevice::Device>& device);
    /// Ticks every listed device, or none.
    void selectAll(bool selected);
    [[nodiscard]] ButtonTitle buttonTitle() const;
    /// Runs the action once with the ticked devices (which may be none).
    void forget();
    /// The screen went away: the selection is emptied.
    void stop();

private:
    Reactive::CancellableSet m_subscribers;
    ForgetDevicesAction m_forgetDevicesAction;
};

} // namespace VexloDevices
