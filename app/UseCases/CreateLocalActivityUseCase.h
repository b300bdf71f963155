#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UseCases/Clock.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloConnDevice {
class DeviceManager;
} // namespace VexloConnDevice

namespace VexloContainer {
class Activity;
class MediaItem;
class ObjectContext;
class User;
} // namespace VexloContainer

namespace VexloUseCases {

/// Inserts the new activity of a workout into a context, filled from the class, the rider and
/// the devices connected at that moment. It does not save: the caller does.
/// Thread contract: the caller's thread, which must be one where the given context may be used.
class CreateLocalActivityUseCase {
public:
    virtual ~CreateLocalActivityUseCase() = default;
    /// The new, unsaved activity in `context`; it cannot fail.
    virtual std::shared_ptr<VexloContainer::Activity>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context) = 0;

protected:
    CreateLocalActivityUseCase() = default;
    CreateLocalActivityUseCase(const CreateLocalActivityUseCase&) = default;
    CreateLocalActivityUseCase& operator=(const CreateLocalActivityUseCase&) = default;
};

class CreateLocalActivityUseCaseImpl final : public CreateLocalActivityUseCase {
public:
    /// The devices as they are now; read once for each device name.
    using DevicesSource = std::function<VexloConnDevice::DeviceSet()>;

    /// `mediaItem` must belong to the context later given to execute(). `deviceManager` is not
    /// kept alive: it lives for the whole process.
    CreateLocalActivityUseCaseImpl(std::shared_ptr<VexloContainer::MediaItem> mediaItem,
                                   std::shared_ptr<VexloContainer::User> user,
                                   VexloConnDevice::DeviceManager& deviceManager);
    /// The same over any source of devices, clock and software version.
    CreateLocalActivityUseCaseImpl(std::shared_ptr<VexloContainer::MediaItem> mediaItem,
                                   std::shared_ptr<VexloContainer::User> user, DevicesSource devices,
                                   Clock now = nullptr, std::string softwareInfo = bundleVersion());

    std::shared_ptr<VexloContainer::Activity>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context) override;

    /// The program's version as the uploads carry it; empty when the build has none.
    static std::string bundleVersion();

private:
    std::shared_ptr<VexloContainer::MediaItem> m_mediaItem;
    std::shared_ptr<VexloContainer::User> m_user;
    DevicesSource m_devices;
    Clock m_now;
    std::string m_softwareInfo;
};

} // namespace VexloUseCases
