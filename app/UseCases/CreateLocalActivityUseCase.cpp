/*
 * Builds a new activity in a context from three sources: the class, the rider and the currently
 * connected devices. The constructors only keep these sources; devices and time are read when
 * execute runs, so one use case can be executed later than it was made. A missing class or rider
 * leaves the fields taken from it unset, apart from the polyline, which becomes an empty string.
 */
#include "UseCases/CreateLocalActivityUseCase.h"

#include <chrono>
#include <utility>

#include "Foundation/Uuid.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloUseCases {
namespace {

constexpr std::int64_t sampleTimeMiliseconds = 1000;

// A kind of sensor that is not connected gives an empty name instead of a null access.
std::string nameOf(const std::shared_ptr<VexloConnDevice::Device>& device)
{
    return device ? device->name() : std::string();
}

} // namespace

// Delegates to the general constructor with a source that asks the manager again on each call, so
// devices connected after construction are seen. Only the manager's address is kept. The clock and
// the software version come from the other constructor's defaults.
CreateLocalActivityUseCaseImpl::CreateLocalActivityUseCaseImpl(std::shared_ptr<VexloContainer::MediaItem> mediaItem,
                                                               std::shared_ptr<VexloContainer::User> user,
                                                               VexloConnDevice::DeviceManager& deviceManager)
    : CreateLocalActivityUseCaseImpl(std::move(mediaItem), std::move(user),
                                     DevicesSource([manager = &deviceManager] { return *manager->devices(); }))
{}

// An empty clock is replaced by the system clock here, so execute can call m_now unchecked. An
// empty device source is kept as it is and handled in execute.
CreateLocalActivityUseCaseImpl::CreateLocalActivityUseCaseImpl(std::shared_ptr<VexloContainer::MediaItem> mediaItem,
                                                               std::shared_ptr<VexloContainer::User> user,
                                                               DevicesSource devices, Clock now,
                                                               std::string softwareInfo)
    : m_mediaItem(std::move(mediaItem)), m_user(std::move(user)), m_devices(std::move(devices)),
      m_now(clockOrSystem(std::move(now))), m_softwareInfo(std::move(softwareInfo))
{}

std::string CreateLocalActivityUseCaseImpl::bundleVersion()
{
    return VEXLO_BUNDLE_VERSION;
}

std::shared_ptr<VexloContainer::Activity>
CreateLocalActivityUseCaseImpl::execute(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto activity = VexloContainer::Activity::create(context);
    // A fresh random identifier for each call, so executing twice gives two distinct activities.
    activity->setActivityUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
    activity->setMediaItem(m_mediaItem);
    if (m_mediaItem) {
        activity->setClassDurationMiliseconds(m_mediaItem->duration());
    }
    activity->setClassMode("POWER");
    activity->setClassType("NORMAL");
    if (m_mediaItem) {
        activity->setClassUUID(m_mediaItem->uuid());
        activity->setNameClass(m_mediaItem->title());
    }
    activity->setSoftwareInfo(m_softwareInfo);
    // Stored without a fraction of a second, as every start time is.
    activity->setStartTime1970(std::chrono::floor<std::chrono::seconds>(m_now()));
    if (m_user) {
        activity->setUserUUID(m_user->uuid());
        activity->setUserHRMax(m_user->fcMax());
        activity->setUserUpf(m_user->ftp());
    }
    activity->setPolyline(m_mediaItem ? m_mediaItem->polyLineGrpah() : std::string());
    // An empty source stands for an empty device set. The source is called once for each of the
    // three names below, so a device that connects or drops between the calls can show in one name
    // and not in another.
    const auto devices = [this] { return m_devices ? m_devices() : VexloConnDevice::DeviceSet{}; };
    activity->setCadenceDevice(nameOf(devices().cadenceConnected()));
    activity->setPowerDevice(nameOf(devices().powerConnected()));
    activity->setPulseDevice(nameOf(devices().heartRateConnected()));
    activity->setSampleTimeMiliseconds(sampleTimeMiliseconds);
    return activity;
}

} // namespace VexloUseCases
